/*
 * Supplies what the mini games share: a header with the wallet totals and the way home, a start
 * button tied to the token total, payments in both directions, a card flip and a slot outline. A
 * game adds the header to its scene and hands the returned label and counter to payToken and
 * payCoins, which change the wallet first and then bring the display up to date.
 */
#include "menus/MiniGameKit.h"

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "core/UserDataManager.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "rules/Card.h"
#include "ui/SceneFactories.h"
#include "ui/SmallWidgets.h"
#include "ui/UICommonUtil.h"

using namespace plat;

MiniGameKit::Header MiniGameKit::addHeader(Scene* scene) {
    const Size vs = Director::getInstance().getVisibleSize();
    Header h;
    auto* layer = LayerColor::create(Color4B(0, 0, 0, 0), 450, 80);
    layer->setPosition(vs.width - 450, vs.height - 80);
    h.layer = layer;

    auto* panel = DrawNode::create();
    UICommonUtil::drawRoundedRect(panel, Vec2(0, 0), Vec2(450, 80), 12, 40, Color4F(Color4B(30, 30, 30, 120)), 1,
        Color4F(Color4B(0, 141, 190, 255)));
    layer->addChild(panel);

    auto* tokenIcon = Sprite::create("icons/token-64.png");
    tokenIcon->setPosition(52, 40);
    layer->addChild(tokenIcon);

    h.tokensLabel =
        UICommonUtil::createLabel(std::to_string(ApplicationContext::Wallet.getTotalTokens()), "currency", 44);
    // In the room between the token icon (up to x = 84) and the coin counter's picture (from
    // x = 149); a long total shrinks into it.
    h.tokensLabel->setDimensions(60, 70);
    h.tokensLabel->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    h.tokensLabel->setOverflow(LabelOverflow::Shrink);
    h.tokensLabel->enableWrap(false);
    h.tokensLabel->setPosition(116, 40);
    layer->addChild(h.tokensLabel);

    h.coinsViewer = CoinsViewer::create("coin");
    if (h.coinsViewer) {
        h.coinsViewer->setTotal(ApplicationContext::Wallet.getTotalCoins());
        h.coinsViewer->setPosition(h.coinsViewer->getContentSize().width / 2 + 170, 40);
        layer->addChild(h.coinsViewer);
    }

    h.homeButton = ui::Button::create("icons/to-home-64.png");
    h.homeButton->setPosition(400, 40);
    auto toHome = plat::owned<>(scene, [](Scene& s) { goHome(&s); });
    h.homeButton->addClickEventListener([toHome](Ref*) {
        UICommonUtil::playClick();
        toHome();
    });
    layer->addChild(h.homeButton);

    scene->addChild(layer);
    return h;
}

std::string MiniGameKit::startTitle(int tokens) {
    return LanguageManager::getInstance()->getStringForKey("btn_start_game_label") + " (" + std::to_string(tokens)
        + ")";
}

// The caller still has to place the button, add it and give it a listener; its first title and
// enabled state come from refreshStartButton.
ui::Button* MiniGameKit::createStartButton() {
    auto* start =
        ui::Button::create("controls/btn-blue.png", "controls/btn-blue-selected.png", "controls/btn-blue-disabled.png");
    start->setTitleFontName(ApplicationContext::getFont("main").font_name);
    start->setTitleFontSize(UICommonUtil::fontSize("main", 3));
    start->setScale(1.5f);
    // A long title (a large token total, a long language) shrinks to stay on the button.
    UICommonUtil::keepTitleOnButton(start);
    refreshStartButton(start);
    return start;
}

// One reading of the wallet sets both parts, so they agree: 3 tokens give an enabled button ending
// in (3), 0 a disabled one ending in (0).
void MiniGameKit::refreshStartButton(ui::Button* start) {
    const int tokens = ApplicationContext::Wallet.getTotalTokens();
    start->setEnabled(tokens > 0);
    start->setTitleText(startTitle(tokens));
}

// Expects at least one token, as the start button is enabled only then. The wallet is changed
// before it is read again, so spending the last token shows 0 and disables the button.
void MiniGameKit::payToken(const std::string& reason, Label* tokensLabel, ui::Button* start) {
    UserDataManager::getInstance()->updateAmountBy("token", -1, true, reason);
    tokensLabel->setString(std::to_string(ApplicationContext::Wallet.getTotalTokens()));
    refreshStartButton(start);
}

void MiniGameKit::payCoins(int amount, const std::string& reason, CoinsViewer* coinsViewer) {
    // The coins are credited before the popup opens; the popup's callback just lets the counter
    // catch up.
    UserDataManager::getInstance()->updateAmountBy("coin", amount, true, reason);
    UICommonUtil::ShowRewardPopup(LanguageManager::getInstance()->getStringForKey("label_you_win"), "coin", amount,
        plat::owned<>(coinsViewer, [amount](CoinsViewer& viewer) { viewer.refreshTotalCoins(amount); }));
}

// Returns an action for the caller to run on the card itself: the turns act on the node that runs
// it, while hide acts on the captured card. Turning 90 degrees and back ends at the starting angle
// after 0.6 seconds, so the face is not mirrored.
FiniteTimeAction* MiniGameKit::flipFaceUp(Card* card, const std::string& sound) {
    // Edge-on after the first quarter turn: the face is put in while nothing of the card shows.
    return Sequence::create(CallFunc::create([sound] { UICommonUtil::playEffect(sound); }),
        RotateAroundYBy::create(0.3f, 90), CallFunc::create([card] { card->hide(false); }),
        RotateAroundYBy::create(0.3f, -90));
}

bool MiniGameKit::goHome(Scene* scene) {
    // Built before anything is torn down: if no home scene comes back, the game goes on with its
    // timers intact and the caller gets false.
    Scene* home = SceneFactories::create(SceneNames::Home);
    if (!home) return false;
    // Whatever was still to come on the game (a result, a turn) is dropped with it.
    scene->unscheduleAllCallbacks();
    Director::getInstance().replaceScene(home);
    return true;
}

// The origin is the lower left corner and the points run counter-clockwise: (10, 20) with 100 by
// 140 reaches (110, 160).
void MiniGameKit::drawSlot(DrawNode* drawNode, const Vec2& origin, float width, float height) {
    const Vec2 corners[] = {origin, Vec2(origin.x + width, origin.y), Vec2(origin.x + width, origin.y + height),
        Vec2(origin.x, origin.y + height)};
    drawNode->drawPolygon(corners, 4, Color4F(Color4B(64, 123, 135, 160)), 2, Color4F(Color4B(80, 150, 165, 160)));
}
