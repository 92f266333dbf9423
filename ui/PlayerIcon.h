#pragma once
// The player badge: avatar in a square button, name plate, ready and dealer marks and an
// optional countdown ring around the avatar.
#include <functional>
#include <string>

#include "platform/widgets/Layout.h"
#include "rules/ZeltoEnums.h"

namespace plat {
class ClippingNode;
class DrawNode;
class Label;
class Sprite;
namespace ui {
class Button;
}
} // namespace plat

class PlayerIcon : public plat::ui::Layout {
public:
    // The badge of a seat (its ready and dealer marks stand on the seat's side), autoreleased;
    // null when it cannot be built. The one way a badge is made.
    static PlayerIcon* create(int seat = 0);

    std::string avatar;
    std::string localAvatar;
    plat::Label* nameLabel = nullptr;
    plat::Sprite* dealerBadge = nullptr;
    plat::Sprite* checkBadge = nullptr;
    plat::ui::Button* avatarButton = nullptr;
    bool timerEnabled = false;
    plat::ClippingNode* timerClip = nullptr;
    plat::DrawNode* timerNode = nullptr;
    plat::Sprite* avatarSprite = nullptr;
    std::function<void(std::string, std::string)> onAvatarClicked;
    int seat = 0;
    std::string userId;
    std::string displayName;

    static constexpr const char* kBuiltInAvatar = "avatars/ios-96.png";

    bool init() override;
    void setPlayer(std::string userId, std::string displayName, std::string avatar);
    void downloadAvatar(std::string userId, std::string url);
    void reload_avatar();
    void setEmpty();
    void setBotAvatar(BotPlayerLevel level);
    void enableTimer(bool enable);
    void startTimer(float seconds);
    void stopTimer();
    void onExit() override;

private:
    PlayerIcon() = default;
    void showPicture(const std::string& file);
    void onDownloadSuccess();
};
