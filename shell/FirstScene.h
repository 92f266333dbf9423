#pragma once
// The scene the shell starts with. Until the game's own first screen is wired in here, it is
// the showcase; `--showcase` always asks for the showcase.
#include <string>

namespace plat {
class Scene;
}

// `uikit` asks for the developer scene of the shared UI kit, `overlay` (when not empty) for the
// developer scene of a table overlay (see OverlayShowcase.h).
plat::Scene* createFirstScene(bool showcase, bool uikit = false, const std::string& overlay = "");
