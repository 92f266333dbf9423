/*
 * Keeps a table of named scene builders and runs one on request; create reports a failure by
 * returning null, and replaceScene builds first, so the running scene stays when nothing could be
 * built.
 */
#include "ui/SceneFactories.h"

#include <map>

#include "platform/Director.h"
#include "platform/Log.h"

namespace {
// The map is made on first use, so an install during the static initialisation of another file
// already finds it.
std::map<std::string, SceneFactories::Factory>& factories() {
    static std::map<std::string, SceneFactories::Factory> all;
    return all;
}
} // namespace

void SceneFactories::install(const std::string& name, Factory factory) {
    if (factory)
        factories()[name] = std::move(factory);
    else
        factories().erase(name);
}

bool SceneFactories::has(const std::string& name) { return factories().count(name) != 0; }

plat::Scene* SceneFactories::create(const std::string& name, const std::any& args) {
    auto it = factories().find(name);
    if (it == factories().end()) {
        plat::logError("SceneFactories: no scene factory for \"%s\"", name.c_str());
        return nullptr;
    }
    // A copy: the factory may install another one under the same name while it runs.
    Factory factory = it->second;
    plat::Scene* scene = factory(args);
    if (!scene) plat::logError("SceneFactories: the factory for \"%s\" built no scene", name.c_str());
    return scene;
}

bool SceneFactories::replaceScene(const std::string& name, const std::any& args) {
    plat::Scene* scene = create(name, args);
    if (!scene) return false;
    plat::Director::getInstance().replaceScene(scene);
    return true;
}

void SceneFactories::clear() { factories().clear(); }
