#pragma once
// Developer scenes of the offline table's overlays, for looking at them in a window
// (`--overlay panel|chooser|form[,LANG]`): the settings form over the table; the meld panel
// with a run of 29 points laid (below the minimum); the joker chooser opened over a run by a
// joker dropped on a table meld in the panel. Not part of the game's own screens.
#include <string>

namespace plat {
class Scene;
}

// True for the kinds and languages the overlay scenes know.
bool isOverlayShowcase(const std::string& choice);
// `choice` is the overlay kind, optionally followed by "," and a language code (en, fr, ar).
plat::Scene* createOverlayShowcaseScene(const std::string& choice);
