#pragma once
// The offline table straight from the command line (zelto --table): the application state as
// at start-up, the options' language, theme and layout, and a table playing a new game.
namespace plat {
class Scene;
}
struct ShellOptions;

plat::Scene* createTableEntryScene(const ShellOptions& options);

// Makes the dispatcher's real-time pauses `speed` times shorter (the table's clock is sped up
// by the frame loop). 1 restores the real pace.
void setTableSpeed(double speed);

// Stops a running game and waits for the dispatcher thread (before the engine shuts down).
void stopTableGame();
