#include "net/GameServerProxy.h"

GameServerProxy::GameServerProxy() = default;
GameServerProxy::~GameServerProxy() = default;

GameServerProxy* GameServerProxy::getInstance()
{
    static GameServerProxy* instance = new GameServerProxy();
    return instance;
}

void GameServerProxy::sendMessage(MessageTypes, const std::string&, const std::string&)
{
    std::lock_guard<std::mutex> lock(mutex_);
}

std::string GameServerProxy::getCurrentRoomId() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return currentRoomId_;
}
