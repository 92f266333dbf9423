#pragma once
// The table's overlays on their own: a signed-in player ("me") on a running scene, and an
// outlet that records what the overlays send instead of sending it.
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "online/TableOutlet.h"
#include "tests/support/LobbyFlow.h"

// A user named `name`, shown as "D" + name.
inline User namedUser(const std::string& name) {
    User u;
    u.Username = name;
    u.DisplayName = "D" + name;
    return u;
}

class OverlayTest : public LobbyPanelTest {
protected:
    // "type|reference id|data" of each message sent.
    std::vector<std::string> sent;
    bool connected = true;

    TableOutlet recorder() {
        TableOutlet outlet;
        outlet.send = [this](MessageTypes type, const std::string& ref, const std::string& data) {
            sent.push_back(std::to_string(static_cast<int>(type)) + "|" + ref + "|" + data);
        };
        outlet.connected = [this] { return connected; };
        return outlet;
    }
};
