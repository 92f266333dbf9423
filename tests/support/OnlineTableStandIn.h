#pragma once
// Stands in for the online table until it is built: a plain scene that names the table and
// goes back to a new lobby, and a record of every table opened. The shell installs it under
// SceneNames::OnlineTable; the online table replaces it with its own factory.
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
