#pragma once
// What the shell starts: the scene factories of the screens that open higher screens, and the
// first scene (the splash; `--showcase`, `--uikit` and `--overlay` ask for developer scenes).
#include <string>

namespace plat {
class Scene;
}

// Installs the scene factories (home, and a stand-in for the online lobby until it exists)
// and the game-server notices. Once, before the first scene.
void installShellServices();

// `showcase` asks for the showcase, `uikit` for the developer scene of the shared UI kit,
// `overlay` (when not empty) for the developer scene of a table overlay (see
// OverlayShowcase.h); otherwise the splash.
plat::Scene* createFirstScene(bool showcase, bool uikit = false, const std::string& overlay = "");
