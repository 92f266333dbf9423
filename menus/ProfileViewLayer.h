#pragma once
// The home screen's profile view. A player signed in with Facebook or Play Games sees a card
// with name, avatar, level and game counts, a switch-account button and the achievements and
// leaderboards buttons; a guest sees only the login overlay's provider buttons. Every login
// started here ends in a new home screen. Engine thread only.
#include <functional>

#include "core/ApplicationContext.h"
#include "platform/Layer.h"

class LoginLayer;
class UserDetailsLayer;

class ProfileViewLayer : public plat::LayerGradient {
public:
    ProfileViewLayer() = default;

    bool init() override;
    void onExit() override;
    void initLoginLayer();
    void initAuthentication();
    // Fills the card from the current user, statistics and wallet.
    void refresh();

    // The user as the card shows it: a display name in Arabic letters is shaped (it is drawn
    // in the system font, not taken from the language tables).
    static User shownUser(const User& user);

    plat::Layer* panel = nullptr;
    LoginLayer* loginLayer = nullptr;
    UserDetailsLayer* detailsCard = nullptr;
    std::function<void()> closeCallback;
    std::function<void()> userReloadCallback;

private:
    void onLoginFinished(bool online);
    void postHomeScene();
};
