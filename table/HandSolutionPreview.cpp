/*
 * Draws a see-through overlay that shows a computed hand solution: its points, the cards left
 * over, its melds and the cards that could go on table melds. The fixed parts (panel, close
 * button, titles) are built once in init, while everything that depends on the solution goes into
 * the content layer, which refresh empties and refills. Handing over a solution with setViewModel
 * triggers that refresh and makes the overlay visible; closing only hides it. The cards shown are
 * clones, so the solution's own cards are never moved or rescaled here.
 */
#include "table/HandSolutionPreview.h"

#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Menu.h"
#include "rules/Card.h"
#include "rules/CardSuit.h"
#include "rules/HandSolution.h"
#include "ui/CardSuitHolder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {
const Color4B kPanel(64, 123, 135, 240);
}

HandSolutionPreview* HandSolutionPreview::create() { return createAutoreleased<HandSolutionPreview>(); }

HandSolutionPreview::HandSolutionPreview() = default;

// The holders are raw pointers and need this explicit discard. It runs before the members are
// destroyed, so the melds the holders point to still exist.
HandSolutionPreview::~HandSolutionPreview() { CardSuitHolder::discardAll(holders_, nullptr); }


bool HandSolutionPreview::init() {
    const Size vs = Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;
    if (!LayerColor::initWithColor(Color4B(10, 10, 10, 150), w, h)) return false;

    auto* panel = DrawNode::create();
    UICommonUtil::drawRoundedRect(
        panel, Vec2(0.25f * w, 0.1f * h), Vec2(0.75f * w, 0.9f * h), 18, 50, Color4F(kPanel), 2, Color4F::WHITE);
    addChild(panel, 0);

    // A round close button: a white disc under a smaller one in the panel's colour, "X" on it.
    auto makeDisc = [] {
        auto* disc = Node::create();
        disc->setContentSize(Size(64, 64));
        auto* dots = DrawNode::create();
        dots->drawDot(Vec2(32, 32), 32, Color4F::WHITE);
        dots->drawDot(Vec2(32, 32), 28, Color4F(kPanel));
        disc->addChild(dots);
        auto* x = UICommonUtil::createLabel("X", "main", 32);
        x->setPosition(32, 32);
        disc->addChild(x);
        return disc;
    };
    // Two separate discs are made because the normal and the pressed state each need their own
    // node.
    auto* close = MenuItemSprite::create(makeDisc(), makeDisc(), [this](Ref* sender) { hide(sender); });
    close->setAnchorPoint(Vec2(0.5f, 0.5f));
    auto* menu = Menu::create({close});
    menu->setPosition(0.75f * w, 0.9f * h);
    addChild(menu, 1);

    const struct {
        const char* text;
        Vec2 at;
    } titles[] = {{"Remaining Cards", Vec2(0.25f * w + 50, 40)}, {"Suits", Vec2(0.25f * w + 50, 0.45f * h)},
        {"Placable cards", Vec2(0.25f * w + 50, 0.9f * h - 40)}};
    for (const auto& t : titles) {
        auto* label = UICommonUtil::createLabel(t.text, "main", 32);
        label->setPosition(t.at);
        addChild(label, 2);
    }

    // Kept apart from the panel, button and titles so that refresh can remove all its children
    // without touching them.
    content = LayerColor::create(Color4B(20, 20, 20, 90), w, h);
    addChild(content, 4);
    return true;
}

void HandSolutionPreview::hide(Ref*) { setVisible(false); }

// Only the pointer is kept, so the solution must outlive any later refresh. Null is allowed and
// leaves the content empty.
void HandSolutionPreview::setViewModel(HandSolution* s) {
    solution = s;
    refresh();
}

void HandSolutionPreview::refresh() {
    content->removeAllChildren();
    // Holders point into displayMelds_, whose cards point into clones_, so they are torn down in
    // that order, users before owners.
    CardSuitHolder::discardAll(holders_, nullptr);
    displayMelds_.clear();
    clones_.clear();
    // The label was a child of content and went with the other children, so the old pointer must
    // not be kept.
    pointsLabel = nullptr;
    // Without a solution the visibility stays as it was.
    if (!solution) return;
    const Size vs = Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;

    auto* batch = SpriteBatchNode::create("cards/zelto-def.png", 110);
    content->addChild(batch);
    auto place = [&](Card* card, const Vec2& at, float scale, int z) {
        clones_.emplace_back(card->clone());
        Card* clone = clones_.back().get();
        Sprite* sprite = clone->getSprite();
        // The clone is returned even without a sprite, so a meld keeps its full card count.
        if (!sprite) return clone;
        sprite->setScale(scale);
        clone->updatePosition(at.x, at.y, true);
        batch->addChild(sprite, z);
        return clone;
    };

    pointsLabel = UICommonUtil::createLabel(std::to_string(solution->points), "main", 32);
    pointsLabel->setPosition(0.5f * w, 0.9f * h - 40);
    content->addChild(pointsLabel);

    // The cards left over, in a centred row 45 points apart.
    const auto& rest = solution->remaining;
    // The check for an empty row keeps the unsigned size() - 1 from wrapping around. Three cards
    // start 45 left of the centre and end 45 right of it.
    const float restStart = 0.5f * w - 45.0f * static_cast<float>(rest.size() > 0 ? rest.size() - 1 : 0) / 2;
    for (size_t i = 0; i < rest.size(); ++i)
        place(rest[i], Vec2(restStart + 45.0f * static_cast<float>(i), 0.2f * h), 0.78f, static_cast<int>(i));

    // The melds across the middle of the screen, each in its frame.
    const auto& melds = solution->melds;
    // Each meld gets an equal share of the panel's width and sits in its middle: two melds are
    // centred at 0.375 and 0.625 of the screen width.
    const float step = melds.empty() ? 0 : 0.5f * w / static_cast<float>(melds.size());
    for (size_t m = 0; m < melds.size(); ++m) {
        auto* holder = new CardSuitHolder();
        holder->scale = 0.6f;
        holder->minSlots = static_cast<int>(melds[m]->cards.size());
        holder->position = Vec2(0.25f * w + step * (static_cast<float>(m) + 0.5f), 0.5f * h);
        auto shown = std::make_unique<CardSuit>();
        for (Card* c : melds[m]->cards) shown->cards.push_back(place(c, holder->position, 0.6f, 0));
        holder->cardSuit = shown.get();
        holder->refreshCards();
        // At z -1 the frame lies behind the card batch, which was added at the default 0.
        content->addChild(holder->frame, -1);
        holders_.push_back(holder);
        // The display copy lives as long as the holder: keep it with the clones' owner.
        displayMelds_.push_back(std::move(shown));
    }

    // The cards that could go on table melds, in a row at three quarters of the height.
    int k = 0;
    // k runs on across the table melds, so all placeable cards form one row, each later card above
    // the one before.
    for (const auto& [meldId, cards] : solution->placements)
        for (Card* c : cards) {
            place(c, Vec2(0.3f * w + 45.0f * static_cast<float>(k), 0.75f * h), 0.6f, k);
            ++k;
        }
    setVisible(true);
}
