#pragma once
// The shell's developer entry to the screens of the online lobby that the application does not
// open (--older-lobby VIEW): the older lobby scene with its lobby selector, and the room
// settings form over it. Signed in as the developer player of --user, against the game server
// of configs/server.json.
#include <string>

struct ShellOptions;

namespace plat {
class Scene;
}

// selector (the lobby selector as the scene opens), players, chat, rooms (the first lobby
// entered, that tab shown) or settings (the rooms tab with the room settings form over it).
bool isOlderLobbyView(const std::string& view);
plat::Scene* createOlderLobbyEntryScene(const ShellOptions& options);
