#pragma once
// The login overlay: picks a sign-in provider (or signs in again with the stored one), signs
// in through the authentication manager, then asks the REST back end for an access token
// (registering the player when the back end does not know them yet). Its owner hears once per
// finished login whether the player is online.
//
// The overlay has no touch listener of its own: it does not capture touches, and what lies
// under it stays touchable. Engine thread only.
#include <functional>
#include <string>

#include "net/AuthenticationManager.h"
#include "platform/Layer.h"

class TokenResponseData;
namespace plat {
class Label;
class Sprite;
} // namespace plat

class LoginLayer : public plat::LayerGradient {
public:
    LoginLayer() = default; // the owner sets completionCallback, hides it and adds it at z 100

    bool init() override;
    void onExit() override;

    // Begins a login: at once when the player is signed in, else with the stored provider, else
    // by showing the provider buttons.
    void startLogin();
    // Signs in with one provider; ignored while a sign-in is under way.
    void login(AuthenticationProvider provider);
    // Installs the manager's callbacks and shows the provider buttons.
    void initButtons();
    // Continues once the provider sign-in succeeded: the access token, for all but a guest.
    void externalLoginDone(bool ok);
    // Ends the login and reports the online flag to the owner.
    void finishLogin();

    // A stored provider outside guest, Play Games and Facebook counts as none.
    static AuthenticationProvider knownProvider(int stored);

    AuthenticationProvider provider = AuthenticationProvider::None;
    bool busy = false;
    plat::LayerColor* buttonsPanel = nullptr;
    plat::LayerColor* waitLayer = nullptr;
    plat::Layer* messagePanel = nullptr;
    plat::Label* messageLabel = nullptr;
    plat::Sprite* loader = nullptr;
    std::function<void(bool online)> completionCallback;

private:
    void installManagerCallbacks(bool logFailure);
    void onSignInSucceeded();
    void onSignInFailed();
    void onTokenReply(bool ok, const TokenResponseData& token, int status);
    void onRegisterReply(bool ok, const TokenResponseData& token, int status);
    // Takes a token reply's access token; false (logged) for a success without one.
    static bool acceptToken(bool ok, const TokenResponseData& token, const char* what);
    void showMessage(const std::string& text);
    void startSpinner();
    void stopSpinner();
};
