#pragma once
// How the table's overlays (chat, player details, invitations, friend notices) reach the game
// server: the one way they send, and whether the client is connected. By default the
// process's game-server client; a test puts a recorder in its place.
#include <functional>
#include <string>

#include "net/MessageTypes.h"

struct TableOutlet {
    std::function<void(MessageTypes type, const std::string& referenceId, const std::string& data)> send;
    std::function<bool()> connected;

    // The process's game-server client (sendMessage, connection state Connected).
    static TableOutlet gameServer();
};
