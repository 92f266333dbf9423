#pragma once
// Drawing helpers, overlays and passing notices shared by every screen.
#include <functional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace plat {
class ClippingNode;
class DrawNode;
class Label;
class Node;
class Sprite;
namespace ui {
class Button;
}
} // namespace plat

class Card;

class UICommonUtil {
public:
    UICommonUtil() = delete;

    // ---- drawing
    // The vertices of a rounded rectangle from `origin` (bottom-left) to `destination`
    // (top-right): `segments` points counter-clockwise from the right edge. Empty when
    // `segments` is below 9 (no arc points would be left).
    static std::vector<plat::Vec2> roundedRectVertices(
        const plat::Vec2& origin, const plat::Vec2& destination, float radius, unsigned segments);
    static void drawRoundedRect(plat::DrawNode* node, const plat::Vec2& origin, const plat::Vec2& destination,
        float radius, unsigned segments, const plat::Color4F& fill, int borderWidth, const plat::Color4F& borderColor);
    static void drawSolidRoundedRect(plat::DrawNode* node, const plat::Vec2& origin, const plat::Vec2& destination,
        float radius, unsigned segments, const plat::Color4F& fill);
    // The centre followed by segments + 1 points on the circle; empty when `segments` is 0.
    static std::vector<plat::Vec2> pieVertices(const plat::Vec2& center, float radius, float angle, unsigned segments);
    static void drawPie(plat::DrawNode* node, const plat::Vec2& center, float radius, float angle, unsigned segments,
        plat::Color4F fill, float borderWidth, plat::Color4F borderColor);
    static plat::Sprite* DrawRadialGradient();
    static plat::ClippingNode* DrawRays(float width, float height);
    static void playFireworks(plat::Node* parent, int zOrder, float window, int count);

    // ---- overlays
    static void ShowRewardPopup(std::string title, std::string currency, int amount, std::function<void()> onClaim);
    static void ShowBodrik(std::string text, float delay, std::function<void()> onClose);

    // ---- passing notices
    static void ShowAlert(std::string text, int seconds);
    static void ShowQuickNotification(plat::Node* content, plat::Size size, float x, float seconds);
    static void ShowCoinsWon(int total, int amount);

    // Lets the game-server client raise the mascot dialog and passing notices (it sits below
    // the UI kit and cannot call them itself). Called once at start-up.
    static void installServerNotices();

    // ---- fonts
    // The n-th (1 to 5) size of a font role; 0 for a missing role or an index out of range.
    static float fontSize(const std::string& role, int n);
    // A label in the font of a role: the role's font file when it names a TrueType file,
    // otherwise the system font of that name.
    static plat::Label* createLabel(const std::string& text, const std::string& role, float size);
    // A label in the system font named by a role.
    static plat::Label* createSystemLabel(const std::string& text, const std::string& role, float size);
    // A label wider than `width` is shrunk on one line into a box of `width` x `height`
    // (vertically centred): a long name or chat line stays in its row.
    static void shrinkToWidth(plat::Label* label, float width, float height);
    // The button's title, whatever text it gets later, shrinks on one line to stay on the
    // button's picture (12 points clear of each side).
    static void keepTitleOnButton(plat::ui::Button* button);

    // Plays the button click effect at gain 0.3.
    static void playClick();
    // The card of a fanned row (cards of one batch, in row order) that a touch at `at`, in the
    // batch's space, picks up: of the cards under the finger the last in row order or, where
    // cards overlap, the last one whose middle lies right of the finger. Null: none.
    static Card* pickCard(const std::vector<Card*>& row, const plat::Vec2& at);
    // Plays an effect at pitch 1, pan 0 and the given gain.
    static void playEffect(const std::string& file, float gain = 1.0f);
};
