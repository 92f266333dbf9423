/*
 * Builds a demonstration scene for the interface parts: a table with pointers and two melds,
 * sample widgets, and a row of buttons that open dialogs and effects. createUiKitShowcaseScene
 * loads fonts, language and card frames first, then lets addTable and addWidgets fill the scene.
 * What the table look needs beyond its nodes is kept in the scene's TableModel, whose holders and
 * melds refer to each other by raw pointers. The values shown are made up, so no game has to run.
 */
#include "shell/UiKitShowcase.h"

#include <memory>
#include <vector>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Director.h"
#include "platform/ClippingNode.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/SpriteFrameCache.h"
#include "platform/widgets/Button.h"
#include "rules/Card.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoPlayer.h"
#include "ui/CardSuitHolder.h"
#include "ui/Dialogs.h"
#include "ui/GameLayout.h"
#include "ui/GameTheme.h"
#include "ui/PlayerIcon.h"
#include "ui/SmallWidgets.h"
#include "ui/UICommonUtil.h"
#include "ui/UserDetailsLayer.h"

using namespace plat;

namespace {

// The scene owns what the table look needs beyond its nodes: theme, layout, melds and holders.
struct TableModel {
    std::unique_ptr<GameTheme> theme;
    std::unique_ptr<GameLayout> layout;
    // Owns the cards; the melds below keep raw pointers to them.
    std::vector<std::unique_ptr<Card>> cards;
    std::vector<std::unique_ptr<CardSuit>> melds;
    std::vector<CardSuitHolder*> holders;
    // The destructor's body runs before the members are destroyed, so the holders are discarded
    // while the melds and cards they point to still exist.
    ~TableModel() { CardSuitHolder::discardAll(holders, nullptr); }
};

class UiKitScene : public Scene {
public:
    std::unique_ptr<TableModel> model = std::make_unique<TableModel>();
};

ui::Button* actionButton(const std::string& title, const Vec2& at, std::function<void()> onClick) {
    auto* b =
        ui::Button::create("controls/btn-blue.png", "controls/btn-blue-selected.png", "controls/btn-blue-disabled.png");
    b->setTitleText(title);
    b->setTitleFontSize(22);
    b->setScale(0.8f);
    b->setPosition(at);
    // The callback is captured by copy, so it lasts as long as the button's listener. The click
    // sound comes first, and an empty callback leaves just the sound.
    b->addClickEventListener([onClick](Ref*) {
        UICommonUtil::playClick();
        if (onClick) onClick();
    });
    return b;
}

void addTable(UiKitScene* scene) {
    const Size vs = Director::getInstance().getVisibleSize();
    TableModel& m = *scene->model;
    m.theme.reset(GameTheme::createForId(0, vs));
    // Layout 0 for four seats; it gives the places of the discard pile and the melds below.
    m.layout.reset(GameLayout::createForId(0, vs, 4));
    auto* table = Layer::create();
    table->addChild(m.theme->getTableBackground(), -10);

    auto* trash = m.theme->getTrashDeckHolder(m.layout->deckHolderSize);
    trash->setPosition(m.layout->getTrashDeckHolderPosition());
    table->addChild(trash);

    // One turn pointer per status along the bottom edge.
    const PlayerStatus statuses[] = {
        PlayerStatus::Idle, PlayerStatus::Active, PlayerStatus::Penalized, PlayerStatus::Out};
    // The count must match the statuses array. The pointers stand 160 apart, at x = 560, 720, 880
    // and 1040.
    for (int i = 0; i < 4; ++i) {
        auto* pointer = m.theme->buildTurnPointer(126, 175);
        m.theme->toggleTurnPointer(pointer, 126, 175, statuses[i]);
        pointer->setPosition(560 + 160 * i, 110);
        table->addChild(pointer);
    }

    // Two melds of the bottom player, placed by the classic layout.
    ZeltoPlayer bottom(0, "me", PlayerType::Human);
    // The anchor is the middle of the bottom edge. The player is a local object, needed only while
    // the layout works out the spots.
    bottom.seatAnchor = Vec2(0.5f, 0);
    const int sizes[] = {3, 4};
    for (int k = 0; k < 2; ++k) {
        auto meld = std::make_unique<CardSuit>();
        // The first meld gets hearts with the numeric values 5 to 7, the second spades with 5 to
        // 8.
        for (int i = 0; i < sizes[k]; ++i) {
            m.cards.emplace_back(
                Card::create(k == 0 ? CardType::Hearts : CardType::Spades, static_cast<CardValue>(5 + i)));
            meld->cards.push_back(m.cards.back().get());
            table->addChild(m.cards.back()->getSprite(), 20);
        }
        // The layout is given the holders placed so far, so the second meld can take the first
        // into account. One size is passed in, and at(0) reads the one spot needed; it would throw
        // if there were none.
        const auto spots = m.layout->prepareSpots(&bottom, m.holders, {sizes[k]});
        auto* holder = new CardSuitHolder();
        holder->cardSuit = meld.get();
        holder->scale = 0.6f * m.layout->scale;
        holder->minSlots = sizes[k];
        holder->position = spots.at(0);
        // The frame goes at -1 and the card sprites at 20, so the cards are drawn over their
        // frame.
        table->addChild(holder->frame, -1);
        m.holders.push_back(holder);
        // Moving the unique_ptr does not move the meld itself, so the pointer given to the holder
        // stays valid.
        m.melds.push_back(std::move(meld));
        // Comes last because the holder's meld, scale, slots and position have to be set before
        // its cards are laid out.
        holder->refreshCards();
    }
    scene->addChild(table, 0);
}

void addWidgets(Scene* scene) {
    LanguageManager* lang = LanguageManager::getInstance();
    auto* selector = MultiChoiceSelector::create(lang->getStringForKey("preferences_theme_label"),
        {{"0", lang->getStringForKey("preferences_themes_0")}, {"1", lang->getStringForKey("preferences_themes_1")}},
        "0", nullptr, 0.4f, Size(), false);
    // create() may return null, in which case the scene is shown without the selector.
    if (selector) {
        selector->setPosition(40, 790);
        scene->addChild(selector, 5);
    }
    auto* coins = CoinsViewer::create("coin");
    auto* tokens = CoinsViewer::create("token");
    coins->setPosition(750, 830);
    tokens->setPosition(950, 830);
    coins->setTotal(1200);
    tokens->setTotal(7);
    scene->addChild(coins, 5);
    scene->addChild(tokens, 5);

    // The callback keeps a plain pointer to the coin viewer; both are children of the same scene,
    // so the viewer is there when the tile is clicked.
    auto* tile = ItemBox::create("Offline", "icons/go-128.png", "", true, [coins] { coins->refreshTotalCoins(50); });
    if (tile) {
        tile->setScale(0.5f);
        tile->setPosition(1450, 330);
        scene->addChild(tile, 5);
    }

    if (auto* badge = PlayerIcon::create(2)) {
        // The timer is switched on before the badge is filled and started only once the badge is
        // in the scene.
        badge->enableTimer(true);
        badge->setPlayer("showcase", "Amal", PlayerIcon::kBuiltInAvatar);
        badge->checkBadge->setVisible(true);
        badge->setPosition(150, 560);
        scene->addChild(badge, 5);
        badge->startTimer(9);
    }

    auto* card = new UserDetailsLayer();
    // This member is set before init(), while setScale() further down shrinks the finished node.
    card->scale = 1.0f;
    if (card->init()) {
        card->autorelease();
        User user;
        user.Username = "showcase";
        user.DisplayName = "Amal";
        StatsContext stats;
        stats.xp = 750;
        // The sample figures agree with each other: 6 wins, 3 losses and 1 quit make 10 games.
        stats.games = 10;
        stats.wins = 6;
        stats.losses = 3;
        stats.quits = 1;
        WalletContext wallet;
        wallet.amounts["coin"] = 1200;
        wallet.amounts["token"] = 7;
        card->refresh(user, stats, wallet, true, true, true);
        card->setScale(0.6f);
        card->setPosition(1180, 640);
        scene->addChild(card, 5);
    } else {
        // Until autorelease() the layer belongs to this function, so a failed init() has to delete
        // it.
        delete card;
    }

    // All buttons share this height, mostly 200 apart; scaling by 0.8 helps them fit beside each
    // other.
    const float y = 40;
    scene->addChild(actionButton("Confirm", Vec2(120, y),
                        [] { ConfirmDialog::Show("Leave the table?", "Zelto", [](ConfirmDialogResult) {}); }),
        6);
    scene->addChild(actionButton("Message", Vec2(320, y), [] { MessageDialog::Show("Saved.", "Zelto", [] {}); }), 6);
    scene->addChild(actionButton("Reward", Vec2(520, y),
                        [] { UICommonUtil::ShowRewardPopup("Daily reward", "coin", 500, nullptr); }),
        6);
    scene->addChild(
        actionButton("Mascot", Vec2(720, y), [] { UICommonUtil::ShowBodrik("Welcome to the table!", 0, nullptr); }), 6);
    scene->addChild(actionButton("Alert", Vec2(920, y), [] { UICommonUtil::ShowAlert("A passing notice", 3); }), 6);
    scene->addChild(actionButton("Strip", Vec2(1120, y),
                        [] {
                            // The label is made inside the callback, so each click shows a new
                            // one.
                            auto* text = Label::createWithSystemFont("A quick notification", "", 28);
                            UICommonUtil::ShowQuickNotification(text, Size(600, 80), 500, 3);
                        }),
        6);
    scene->addChild(actionButton("Coins", Vec2(1320, y), [] { UICommonUtil::ShowCoinsWon(1000, 150); }), 6);
    // The scene is captured as a plain pointer, which holds because the button is its child and
    // goes with it.
    scene->addChild(
        actionButton("Fireworks", Vec2(1500, y), [scene] { UICommonUtil::playFireworks(scene, 109, 2, 6); }), 6);
}

} // namespace

Scene* createUiKitShowcaseScene() {
    // Fonts are loaded only if none are defined yet, so definitions loaded earlier stay in force.
    if (ApplicationContext::CurrentFonts.empty()) ApplicationContext::loadFontDefinitions("en");
    LanguageManager::getInstance()->setLanguage("en", true);
    // Has to come before addTable(), which creates the card sprites.
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards/zelto-def.plist");
    auto* scene = new UiKitScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    // The scene is handed to the autorelease pool, so the caller must run or retain it before the
    // pool is emptied.
    scene->autorelease();
    addTable(scene);
    addWidgets(scene);
    Node* rays = UICommonUtil::DrawRays(120, 80);
    rays->setPosition(800, 560);
    // Level 1 puts the rays over the table at 0 and under the widgets at 5 and the buttons at 6.
    scene->addChild(rays, 1);
    return scene;
}
