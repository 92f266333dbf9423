#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "net/MessageTypes.h"

// The one client of the game server in the process (WebSocket connection, access token,
// lobby/table/friend state, listener slots of the screen on display).
// Thread safety: sendMessage and getCurrentRoomId may be called from any thread
// (the rules engine's dispatcher thread sends the local player's moves); everything else
// runs on the engine thread.
class GameServerProxy {
public:
    virtual ~GameServerProxy();

    static GameServerProxy* getInstance();

    // Sends one envelope {MessageType, Token = current token, ReferenceId, Data} while the
    // socket is open; otherwise nothing is sent and nothing is reported.
    void sendMessage(MessageTypes type, const std::string& referenceId, const std::string& data);

    // Id of the current room, read under the client's lock (safe from any thread).
    std::string getCurrentRoomId() const;

private:
    GameServerProxy();
    mutable std::mutex mutex_;
    std::string currentRoomId_;
};
