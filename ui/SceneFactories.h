#pragma once
// Screens that live in a library above the one leaving (the home screen above the offline
// table, the lobby above the home screen, the online table above the lobby) are opened through
// factories that the higher library or the shell installs at start-up. Every screen that
// leaves upwards goes through this one registry.
//
// Engine thread only.
#include <any>
#include <functional>
#include <string>

namespace plat {
class Scene;
}

namespace SceneNames {
inline constexpr const char* Home = "home"; // the home screen
inline constexpr const char* Lobby = "lobby"; // the online lobby
inline constexpr const char* OnlineTable = "online_table"; // the online table
} // namespace SceneNames

class SceneFactories {
public:
    // Builds the scene (autoreleased, as `create` functions return it) or null. `args` is what
    // the caller hands over (for instance the game state and the room of an online table);
    // a factory that needs none ignores it.
    using Factory = std::function<plat::Scene*(const std::any& args)>;

    // Installs (or, with an empty factory, removes) the factory for a name.
    static void install(const std::string& name, Factory factory);
    static bool has(const std::string& name);
    // The new scene, or null (logged) when no factory is installed or it built nothing.
    static plat::Scene* create(const std::string& name, const std::any& args = {});
    // create, then replaces the running scene with it. False (logged) when nothing was built.
    static bool replaceScene(const std::string& name, const std::any& args = {});
    // Forgets every factory (tests).
    static void clear();
};
