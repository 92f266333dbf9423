#pragma once
// Developer entry into the mini games (`--minigame rsp|hilo`): the application state is set up
// as at start-up, the player gets a wallet of its own in memory (5 tokens, 1000 coins; wallet
// changes are kept as pending amounts, as offline), and the game opens at once; its home button
// leads to the home screen.
#include <string>

namespace plat {
class Scene;
}

// The names `--minigame` takes.
bool isMiniGameName(const std::string& name);
// The game's scene, or null for another name. A `hiloClock` of 0 or more stands for the clock
// that seeds Hi-Lo's shuffle (the same stack every game, for looking at one game).
plat::Scene* createMiniGameEntryScene(const std::string& name, double hiloClock = -1);
