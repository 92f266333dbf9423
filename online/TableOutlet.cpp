/*
 * Fills a TableOutlet with functions that ask for the GameServerProxy instance on each call, so
 * the outlet itself keeps no pointer to it.
 */
#include "online/TableOutlet.h"

#include "net/GameServerProxy.h"

TableOutlet TableOutlet::gameServer() {
    TableOutlet outlet;
    outlet.send = [](MessageTypes type, const std::string& referenceId, const std::string& data) {
        GameServerProxy::getInstance()->sendMessage(type, referenceId, data);
    };
    outlet.connected = [] {
        return GameServerProxy::getInstance()->getConnectionState() == ProxyConnectionState::Connected;
    };
    return outlet;
}
