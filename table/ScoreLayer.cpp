/*
 * Draws the board from two layers that are refilled separately: one for the grid and names, one
 * for the scores. Both refreshes walk the players in the order of their ids and turn the running
 * index into a cell, so a name and its score meet in the same cell as long as both ran on the same
 * set of players. The layers are made in init, which has to come before either refresh. Opening
 * and closing move the whole layer between the screen and a place above its top edge; nothing is
 * rebuilt on the way.
 */
#include "table/ScoreLayer.h"

#include <algorithm>

#include "core/ApplicationContext.h"
#include "core/ArabicSupport.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Menu.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoPlayer.h"

using namespace plat;

namespace {
const char* const kAutoHide = "auto_hide_score";
}

ScoreLayer* ScoreLayer::create() { return createAutoreleased<ScoreLayer>(); }

bool ScoreLayer::init() {
    const Size vs = Director::getInstance().getVisibleSize();
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0), vs.width, vs.height)) return false;

    board = Layer::create();
    auto* background = Sprite::create("backgrounds/bkg-score.png");
    boardSize = background->getContentSize();
    const float bw = boardSize.width, bh = boardSize.height;
    board->setContentSize(boardSize);
    background->setPosition(bw / 2, bh / 2);
    board->addChild(background, 1);
    board->setPosition((vs.width - bw) / 2, (vs.height - bh) / 2);
    addChild(board);

    auto* shadow = LayerColor::create(Color4B(0, 0, 0, 80), bw, bh);
    // The shadow is as large as the board and sticks out 10 to the right and 10 below; order 0
    // keeps it under the background at 1.
    shadow->setPosition(10, -10);
    board->addChild(shadow, 0);

    auto* close = MenuItemImage::create(
        "icons/score-close.png", "icons/score-close.png", [this](Ref* sender) { menuCloseCallback(sender); });
    auto* menu = Menu::create({close});
    menu->setPosition(bw - 25, bh - 25);
    board->addChild(menu, 2);

    namesLayer = LayerColor::create(Color4B(0, 0, 0, 0), bw, bh);
    board->addChild(namesLayer, 3);
    scoresLayer = LayerColor::create(Color4B(0, 0, 0, 0), bw, bh);
    board->addChild(scoresLayer, 4);
    return true;
}

// The flag is kept apart from the map, so an empty map handed over also counts: the board then
// shows nobody and does not turn back to the game manager.
void ScoreLayer::setPlayers(std::map<int, ZeltoPlayer*> players) {
    players_ = std::move(players);
    ownPlayers_ = true;
}

std::map<int, ZeltoPlayer*> ScoreLayer::shownPlayers() const {
    if (ownPlayers_) return players_;
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    // The lock covers the copying of the map; callers then walk their own copy without holding it.
    auto lock = mgr->lock();
    return mgr->players;
}

// The vertical part is a distance down from the top, which callers subtract from a height. On a
// board of 600 by 400, index 3 gives (300, 200): right column, lower row.
Vec2 ScoreLayer::cellOrigin(int index) const {
    // Column index mod 2 (left, right), row index / 2 (top, bottom).
    return Vec2(
        static_cast<float>(index % 2) * boardSize.width / 2, static_cast<float>(index / 2) * boardSize.height / 2);
}

// Full hundreds are left to the crosses: 250 reads "50" and 200 reads "0". Zero and negative
// scores are written whole.
std::string ScoreLayer::scoreText(int score) { return std::to_string(score < 1 ? score : score % 100); }

// 250 gives two crosses; any score under 100, negative ones too, gives an empty text.
std::string ScoreLayer::hundredsText(int score) {
    // A game ends before a score comes near the bound: only a broken or hostile number (a
    // server's) gets there, and it draws no more than the bound.
    const int hundreds = std::clamp(score / 100, 0, kMostCrosses);
    std::string crosses;
    for (int i = 0; i < hundreds; ++i) crosses += " X";
    return crosses;
}

void ScoreLayer::refreshPlayers() {
    namesLayer->removeAllChildren();
    const auto players = shownPlayers();
    if (players.empty()) return;
    const float W = boardSize.width, H = boardSize.height;
    auto* grid = DrawNode::create();
    grid->drawSegment(Vec2(W / 2, 0), Vec2(W / 2, H), 2, Color4F(0, 0, 0, 1));
    // Two players fill the upper row only, so the line between the rows is drawn from the third
    // player on.
    if (players.size() > 2) grid->drawSegment(Vec2(0, H / 2), Vec2(W, H / 2), 2, Color4F(0, 0, 0, 1));
    namesLayer->addChild(grid);
    const GameFontDefinition font = ApplicationContext::getFont("hand");
    int i = 0;
    for (const auto& [id, p] : players) {
        // Arabic joined and right to left; a name that is shown already stays as it is.
        auto* name = Label::createWithSystemFont(
            ArabicSupport::getInstance()->normalizeText(p->name), font.font_name, static_cast<float>(font.sizes[0]));
        name->setTextColor(Color4B(0, 0, 0, 255));
        const Vec2 cell = cellOrigin(i);
        // The label is placed by its middle, so half its width is added to start every name 30
        // from the left edge of its cell, whatever its length.
        name->setPosition(
            cell.x + 30 + name->getContentSize().width / 2, static_cast<float>(static_cast<int>(H - 40)) - cell.y);
        namesLayer->addChild(name);
        ++i;
    }
}

void ScoreLayer::refreshScore() {
    scoresLayer->removeAllChildren();
    const auto players = shownPlayers();
    if (players.empty()) return;
    const float W = boardSize.width, H = boardSize.height;
    const float t = static_cast<float>(static_cast<int>(H - 40));
    const GameFontDefinition font = ApplicationContext::getFont("hand");
    const float size = static_cast<float>(font.sizes[0]);
    int i = 0;
    for (const auto& [id, p] : players) {
        const Vec2 cell = cellOrigin(i);
        auto* score = Label::createWithTTF(scoreText(p->score), font.font_name, size);
        score->setTextColor(Color4B(0, 0, 0, 255));
        score->setPosition(cell.x + 30 + score->getContentSize().width / 2, (t - 80) - cell.y);
        scoresLayer->addChild(score);
        // From 100 on there is at least one full hundred, so the second line is never an empty
        // label.
        if (p->score > 99) {
            auto* crosses = Label::createWithTTF(hundredsText(p->score), font.font_name, size);
            crosses->setTextColor(Color4B(0, 0, 0, 255));
            crosses->setPosition(cell.x + 30 + crosses->getContentSize().width / 2, (t - 130) - cell.y);
            scoresLayer->addChild(crosses);
        }
        if (p->isOut) {
            auto* skull = Sprite::create("icons/skull.png");
            // The middle of the cell: a quarter of the board in from the cell's left edge and a
            // quarter down from its top.
            skull->setPosition(cell.x + W / 4, H - cell.y - H / 4);
            scoresLayer->addChild(skull, 20);
        }
        // Players who are out keep their cell, so this index stays in step with the one in
        // refreshPlayers.
        ++i;
    }
}

void ScoreLayer::show(bool visible) {
    if (sliding) return;
    sliding = true;
    const float h = Director::getInstance().getVisibleSize().height;
    // Runs as the last step of either slide and is what lets the next call through.
    auto done = CallFunc::create([this] { sliding = false; });
    if (visible) {
        // A pending hide under this key must not close a board that is just being opened.
        unschedule(kAutoHide);
        setPosition(0, h + 10);
        runAction(EaseElasticIn::create(Sequence::create(MoveTo::create(0.7f, Vec2(0, 0)), done), 0.7f));
    } else {
        // The layer is only parked above the screen; it stays a visible node.
        runAction(Sequence::create(MoveTo::create(0.7f, Vec2(0, h + 10)), done));
    }
}

void ScoreLayer::menuCloseCallback(Ref*) { show(false); }
