#pragma once
// What the shell starts: the scene factories of the screens that open higher screens, and the
// first scene (the splash; `--showcase` and `--uikit` ask for the developer scenes instead).
namespace plat {
class Scene;
}

// Installs the scene factories (home, and a stand-in for the online lobby until it exists)
// and the game-server notices. Once, before the first scene.
void installShellServices();

plat::Scene* createFirstScene(bool showcase, bool uikit = false);
