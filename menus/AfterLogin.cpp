#include "menus/AfterLogin.h"

#include "menus/HomeScene.h"
#include "platform/Director.h"
#include "platform/Owned.h"
#include "platform/Scheduler.h"

namespace afterlogin {

void postHomeScene(plat::Ref* owner) {
    // Never from inside a callback: the replacement runs on the next pass of the engine loop.
    plat::Scheduler::getInstance().runOnEngineThread(plat::owned<>(owner, [](plat::Ref&) {
        if (plat::Scene* home = HomeScene::createScene()) { plat::Director::getInstance().replaceScene(home); }
    }));
}

} // namespace afterlogin
