#pragma once
// Stands in for the online table in the lobby's tests: a plain scene that names the table and
// goes back to a new lobby, and a record of every table opened. The lobby fixture installs it
// under SceneNames::OnlineTable, where the shell installs the online table itself.
#include <vector>

#include "ui/OnlineTableArgs.h"

namespace plat {
class Scene;
}

class OnlineTableStandIn {
public:
    // Installs the stand-in factory under SceneNames::OnlineTable.
    static void install();
    // The arguments of every scene the stand-in built, oldest first.
    static const std::vector<OnlineTableArgs>& opened();
    static void forget();
    static plat::Scene* createScene(const OnlineTableArgs& args);
};
