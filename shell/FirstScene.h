#pragma once
// The scene the shell starts with. Until the game's own first screen is wired in here, it is
// the showcase; `--showcase` always asks for the showcase.
namespace plat {
class Scene;
}

plat::Scene* createFirstScene(bool showcase);
