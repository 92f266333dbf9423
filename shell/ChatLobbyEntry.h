#pragma once
// The shell's developer entry to the table chat's lobby mode, which the application does not
// open (--chat-lobby): signed in as the developer player of --user, the connection dialog
// opens the game server of configs/server.json, the first lobby is joined, and the chat lists
// the lobby's lines as they arrive and sends what is typed to the lobby.
struct ShellOptions;

namespace plat {
class Scene;
}

plat::Scene* createChatLobbyEntryScene(const ShellOptions& options);
