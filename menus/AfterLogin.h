#pragma once
// The way from a finished login to a new home screen, shared by the splash and the profile
// view: for a signed-in player who is online the profile is loaded, then the store is
// initialised (each step waits for the previous answer, whatever it is), then the home screen
// replaces the running scene on the next pass of the engine loop. Answers and the posted
// replacement belong to `owner`: they are dropped when it is gone (it withdraws its posted
// task when it exits).
#include <functional>

#include "core/IAPManager.h"
#include "core/UserDataManager.h"
#include "platform/Owned.h"

namespace afterlogin {

// Posts the replacement of the running scene by a new home screen, a task of `owner`.
void postHomeScene(plat::Ref* owner);

// Profile, store, then home; `beforeHome` runs just before the replacement is posted.
template <class Owner> void loadPlayerThenHome(Owner* owner, std::function<void()> beforeHome) {
    UserDataManager::getInstance()->loadCurrentUserData(plat::owned<bool>(owner, [beforeHome](Owner& self, bool) {
        IAPManager::getInstance()->init(plat::owned<bool>(&self, [beforeHome](Owner& again, bool) {
            if (beforeHome) { beforeHome(); }
            postHomeScene(&again);
        }));
    }));
}

} // namespace afterlogin
