#pragma once
// What the two token games (rock-paper-scissors and Hi-Lo) share: the header with the wallet
// and the way home, the start button and the paying of a game's token, the card turn, and the
// coin payout with its popup.
//
// Engine thread only.
#include <string>

#include "platform/Geometry.h"

namespace plat {
class DrawNode;
class FiniteTimeAction;
class Label;
class Node;
class Scene;
namespace ui {
class Button;
}
} // namespace plat

class Card;
class CoinsViewer;

class MiniGameKit {
public:
    MiniGameKit() = delete;

    // The header in the top right corner of `scene`: a 450 x 80 panel with the token icon and
    // total, a coin counter and the home button, which leaves for the home screen (goHome).
    struct Header {
        plat::Node* layer = nullptr;
        plat::Label* tokensLabel = nullptr;
        CoinsViewer* coinsViewer = nullptr;
        plat::ui::Button* homeButton = nullptr;
    };
    static Header addHeader(plat::Scene* scene);

    // "btn_start_game_label" + " (" + tokens + ")".
    static std::string startTitle(int tokens);
    // The blue start button with its title for the current token total, enabled only with a
    // token.
    static plat::ui::Button* createStartButton();
    // Title and enabled state of a start button for the current token total.
    static void refreshStartButton(plat::ui::Button* start);

    // Takes the game's token ("token", -1, with `reason`) and shows the new total in the header
    // and on the start button.
    static void payToken(const std::string& reason, plat::Label* tokensLabel, plat::ui::Button* start);

    // Pays `amount` coins once with `reason` and opens the reward popup for that amount; its
    // claim counts the header's coin counter up by the same amount (taken when the popup
    // opens, whatever the caller's fields hold afterwards).
    static void payCoins(int amount, const std::string& reason, CoinsViewer* coinsViewer);

    // A card turned over in place: `sound`, a 0.3 s quarter turn about the vertical axis to
    // edge-on, the face shown, and the quarter turn back; the card ends face up and unturned.
    static plat::FiniteTimeAction* flipFaceUp(Card* card, const std::string& sound);

    // Leaves `scene` for the home screen without a transition; its pending timers are
    // cancelled first. False (logged) when no home screen could be built: `scene` stays as it
    // is.
    static bool goHome(plat::Scene* scene);

    // The fill and border of the games' card slots.
    static void drawSlot(plat::DrawNode* drawNode, const plat::Vec2& origin, float width, float height);
};
