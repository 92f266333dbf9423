// The registry through which screens open the ones of higher libraries.
#include <gtest/gtest.h>

#include <string>

#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessApp.h"
#include "ui/SceneFactories.h"

using namespace plat;

TEST(SceneFactories, BuildsReplacesAndReportsWhatIsMissing) {
    HeadlessApp app;
    Scene* first = Scene::create();
    app.show(first);
    SceneFactories::clear();

    // Nothing installed: nothing built, the running scene stays, a log line says why.
    LogCapture log;
    EXPECT_FALSE(SceneFactories::has(SceneNames::Home));
    EXPECT_FALSE(SceneFactories::replaceScene(SceneNames::Home));
    EXPECT_TRUE(log.contains("no scene factory for \"home\""));

    // The arguments reach the factory; the new scene replaces the running one.
    std::string seen;
    Scene* built = nullptr;
    SceneFactories::install(SceneNames::OnlineTable, [&](const std::any& args) -> Scene* {
        seen = std::any_cast<std::string>(args);
        built = Scene::create();
        return built;
    });
    EXPECT_TRUE(SceneFactories::replaceScene(SceneNames::OnlineTable, std::string("room-7")));
    app.step();
    EXPECT_EQ(seen, "room-7");
    EXPECT_EQ(Director::getInstance().getRunningScene(), built);

    // A factory that builds nothing is reported; an empty factory removes the entry.
    SceneFactories::install(SceneNames::Lobby, [](const std::any&) -> Scene* { return nullptr; });
    EXPECT_EQ(SceneFactories::create(SceneNames::Lobby), nullptr);
    EXPECT_TRUE(log.contains("the factory for \"lobby\" built no scene"));
    SceneFactories::install(SceneNames::Lobby, nullptr);
    EXPECT_FALSE(SceneFactories::has(SceneNames::Lobby));
    SceneFactories::clear();
}
