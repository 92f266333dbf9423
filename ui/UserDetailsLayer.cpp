/*
 * Shows a player card made of stacked panels. init() builds all the children with placeholder
 * text, and both refresh() overloads turn their data into one fill() call, which sets the height,
 * the panel positions and the values. Hidden panels take up no height, so the card's size depends
 * on the flags of the latest refresh. The children are held as raw pointers that init() assigns,
 * so refresh() may be called only after init() has succeeded.
 */
#include "ui/UserDetailsLayer.h"

#include <cstdio>

#include "core/LanguageManager.h"
#include "net/ApiRecords.h"
#include "platform/Label.h"
#include "platform/ProgressTimer.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "ui/PlayerIcon.h"
#include "ui/SmallWidgets.h"
#include "ui/UICommonUtil.h"

using namespace plat;

bool UserDetailsLayer::init() {
    if (!Layer::init()) return false;
    // Set the scale before init() and leave it alone afterwards: the badge and top panel are sized
    // from it here, while fill() reads it again for the height and positions.
    const float S = scale;
    setContentSize(Size(600, 500));
    // Lets init() run again without leaving an earlier set of panels beneath the new one.
    removeAllChildren();

    topPanel = Layer::create();
    topPanel->setContentSize(Size(600, S * 100));
    addChild(topPanel);

    icon = PlayerIcon::create(0);
    // Without a badge the layer stays half built, with the wallet and statistics panels not yet
    // created.
    if (!icon) return false;
    icon->nameLabel->setVisible(false);
    icon->setScale(S);
    icon->setPosition(S * 50, S * 50);
    icon->setVisible(true);
    topPanel->addChild(icon);

    nameLabel = Label::createWithSystemFont("player name", "", 44);
    nameLabel->setAnchorPoint(Vec2(0, 0.5f));
    // Offsets in this panel count from the badge's right side and the panel's top, so they follow
    // the scale: at scale 2 the name is at (220, 150) and the star at (220, 120).
    nameLabel->setPosition(S * 100 + 20, S * 100 - 50);
    topPanel->addChild(nameLabel);

    auto* star = Sprite::create("icons/lvl-star-128.png");
    star->setAnchorPoint(Vec2(0, 1));
    star->setPosition(S * 100 + 20, S * 100 - 80);
    star->setScale(0.75f);
    levelLabel = UICommonUtil::createLabel("5", "subtitle", UICommonUtil::fontSize("subtitle", 1) + 4);
    levelLabel->setPosition(64, 60);
    star->addChild(levelLabel);
    topPanel->addChild(star);

    xpBarBackground = Sprite::create("controls/progress-empty.png");
    xpBarBackground->setAnchorPoint(Vec2(0, 0.5f));
    xpBarBackground->setPosition(S * 100 + 110, S * 100 - 140);
    auto* fillSprite = Sprite::create("controls/progress-blue.png");
    fillSprite->setFlippedY(true);
    xpBar = ProgressTimer::create(fillSprite);
    xpBar->setType(ProgressTimer::Type::Bar);
    // A midpoint at the left and a change rate of 1 across and 0 upwards make the bar grow from
    // left to right at full height.
    xpBar->setMidpoint(Vec2(0, 0));
    xpBar->setBarChangeRate(Vec2(1, 0));
    xpBar->setPercentage(100);
    xpBar->setAnchorPoint(Vec2(0, 0.5f));
    xpBar->setPosition(1, 15);
    xpBarBackground->addChild(xpBar);
    xpLabel = UICommonUtil::createLabel("0", "currency", 28);
    xpLabel->setNormalizedPosition(Vec2(0.5f, 0.5f));
    // The higher order keeps the numbers above the bar's fill.
    xpBarBackground->addChild(xpLabel, 1);
    topPanel->addChild(xpBarBackground);

    walletPanel = Layer::create();
    walletPanel->setContentSize(Size(600, 100));
    coinViewer = CoinsViewer::create("coin");
    tokenViewer = CoinsViewer::create("token");
    const float vw = coinViewer->getContentSize().width;
    coinViewer->setPosition(vw / 2 + 50, 50);
    tokenViewer->setPosition(vw / 2 + 350, 50);
    // The totals are for display only here, so the viewers' buttons are switched off.
    coinViewer->button->setEnabled(false);
    tokenViewer->button->setEnabled(false);
    walletPanel->addChild(coinViewer);
    walletPanel->addChild(tokenViewer);
    addChild(walletPanel);

    statsPanel = Layer::create();
    statsPanel->setContentSize(Size(600, 120));
    LanguageManager* lang = LanguageManager::getInstance();
    const float size = UICommonUtil::fontSize("main", 2);
    // Anchored at the left middle, so longer values grow to the right and the columns stay
    // aligned. Only the value labels are kept; the captions hold the language in use when init()
    // ran.
    auto addText = [&](const std::string& text, float x, float y) {
        auto* l = UICommonUtil::createLabel(text, "main", size);
        l->setAnchorPoint(Vec2(0, 0.5f));
        l->setPosition(x, y);
        statsPanel->addChild(l);
        return l;
    };
    addText(lang->getStringForKey("profile_view_games_won_lost"), 50, 80);
    gamesLabel = addText("0-0-0", 400, 80);
    addText(lang->getStringForKey("profile_view_quits"), 50, 40);
    quitsLabel = addText("0 (0%)", 400, 40);
    addChild(statsPanel);
    return true;
}

std::string UserDetailsLayer::quitsText(int quits, int games) {
    std::string rate = "0";
    if (quits > 0 && games > 0) {
        const float r = static_cast<float>(quits) * 100.0f / static_cast<float>(games);
        char buf[64];
        // "%f" writes six decimals and the text is then cut, not rounded: 2 quits in 3 games give
        // 66.666664 and so "2 (66.66%)".
        std::snprintf(buf, sizeof buf, "%f", static_cast<double>(r));
        std::string s = buf;
        const auto dot = s.find('.');
        // dot + 3 keeps the point and two digits. A locale that writes a decimal comma has no
        // point to find, and the number then stays whole.
        rate = dot == std::string::npos ? s : s.substr(0, dot + 3);
    }
    return std::to_string(quits) + " (" + rate + "%)";
}

// A null coins or tokens pointer means the amount is unknown, and that viewer keeps the total it
// had.
void UserDetailsLayer::fill(const User& user, const StatsContext& stats, const int* coins, const int* tokens,
    bool showXp, bool showStats, bool showWallet) {
    const float S = scale;
    // The panels stack downwards as top, wallet, statistics, each placed by subtracting the
    // heights above it and its own from H. At scale 1 with everything shown, H is 320 and the
    // panels sit at 220, 120 and 0; with both options off, H is 100.
    const float H = S * 100 + (showStats ? 120.0f : 0.0f) + (showWallet ? 100.0f : 0.0f);
    setContentSize(Size(600, H));
    topPanel->setPosition(0, H - S * 100);
    statsPanel->setVisible(showStats);
    walletPanel->setVisible(showWallet);

    icon->setPlayer(user.Username, user.DisplayName, user.AvatarUrl);
    nameLabel->setString(user.DisplayName);

    const int level = StatsContext::getLevel(stats.xp);
    // Levels count from 0 in StatsContext calls but from 1 on the card, so level 0 shows as 1.
    levelLabel->setString(std::to_string(level + 1));

    xpBarBackground->setVisible(showXp);
    if (showXp) {
        const long long start = StatsContext::getXP(level);
        const long long nextStart = StatsContext::getXP(level + 1);
        const long long span = nextStart - start;
        // The bar shows progress within the level, while the label shows total experience against
        // the next threshold. With thresholds 100 and 300 and 150 xp, the bar is at 50 * 100 / 200
        // = 25 and the label reads "150/300". Equal thresholds give 0 instead of a division by
        // zero, and the wide type keeps the product from overflowing an int.
        const long long pct = span == 0 ? 0 : (static_cast<long long>(stats.xp) - start) * 100 / span;
        xpBar->setPercentage(static_cast<float>(pct));
        xpLabel->setString(std::to_string(stats.xp) + "/" + std::to_string(nextStart));
    }
    if (showWallet) {
        walletPanel->setPosition(0, H - S * 100 - 100);
        if (coins) coinViewer->setTotal(*coins);
        if (tokens) tokenViewer->setTotal(*tokens);
    }
    if (showStats) {
        statsPanel->setPosition(0, H - S * 100 - (showWallet ? 100.0f : 0.0f) - 120);
        // The order is games, wins, losses: 10 games with 6 won and 4 lost read "10-6-4".
        gamesLabel->setString(
            std::to_string(stats.games) + "-" + std::to_string(stats.wins) + "-" + std::to_string(stats.losses));
        quitsLabel->setString(quitsText(stats.quits, stats.games));
    }
}

void UserDetailsLayer::refresh(User user, UserProfileData profile, bool showXp, bool showStats, bool showWallet) {
    StatsContext stats;
    stats.updateStats(profile.Stats);
    int coins = 0, tokens = 0;
    const auto c = profile.Wallet.find("coin");
    const auto t = profile.Wallet.find("token");
    if (c != profile.Wallet.end()) coins = c->second;
    if (t != profile.Wallet.end()) tokens = t->second;
    // Passing null for a currency absent from the wallet keeps it distinct from a real total of 0.
    // The pointers refer to locals, which is enough because fill() reads them before it returns.
    fill(user, stats, c != profile.Wallet.end() ? &coins : nullptr, t != profile.Wallet.end() ? &tokens : nullptr,
        showXp, showStats, showWallet);
}

void UserDetailsLayer::refresh(
    User user, StatsContext stats, WalletContext wallet, bool showXp, bool showStats, bool showWallet) {
    // Both totals exist in this form, so a shown wallet has both viewers updated.
    const int coins = wallet.getTotalCoins();
    const int tokens = wallet.getTotalTokens();
    fill(user, stats, &coins, &tokens, showXp, showStats, showWallet);
}
