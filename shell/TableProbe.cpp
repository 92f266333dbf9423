/*
 * Describes the running scene as JSON for a scripted player. update() asks document() for the
 * text, compares it with the last one, and on a change adds a sequence number and replaces the
 * file. document() searches the scene's direct children for a settings form or a table and lets
 * small helpers write one section each into a shared Writer, so each key must be followed at once
 * by its value. Positions go from a node's or its parent's space to world space and then through
 * toWindow_ to window pixels. The advice is cached between calls.
 */
#include "shell/TableProbe.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Menu.h"
#include "rules/Card.h"
#include "rules/CardModels.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoGameManager.h"
#include "table/TableTouchInput.h"
#include "rules/ZeltoGameState.h"
#include "rules/ZeltoPlayer.h"
#include "rules/ZeltoPlayerAssistant.h"
#include "rules/ZeltoThrowRules.h"
#include "table/DroppingCards.h"
#include "table/JokerPositionSelector.h"
#include "net/Room.h"
#include "online/InvitationLayer.h"
#include "online/OnlineTableExtras.h"
#include "online/OnlineZeltoGameScene.h"
#include "platform/widgets/CheckBox.h"
#include "table/CardTable.h"
#include "table/ZeltoGameScene.h"
#include "table/ZeltoSettingsLayer.h"
#include "ui/CardSuitHolder.h"
#include "ui/SmallWidgets.h"
#include "ui/UICommonUtil.h"

using namespace plat;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The computer's advice for the local hand, worked out again only when the hand or the table
// changed (the analysis is too slow for every frame).
struct TableProbe::Advice {
    std::string key; // what it was worked out for
    std::string json; // {"newMelds": [[ids]], "placements": [{"meld", "cards"}], "fold": id}
};

namespace {

// Where a click lands on a node: the middle of its bounding box, as a window pixel.
struct ClickPoint {
    // Held by reference, so the function must outlive this object; document() binds it to the
    // probe's own toWindow_.
    const std::function<Vec2(const Vec2&)>& toWindow;

    // `inParent` is in the space of the node's parent, which is also where getBoundingBox() gives
    // its box. Without a parent the point is taken as a world point already.
    Vec2 of(const Node* node, const Vec2& inParent) const {
        const Node* parent = node ? node->getParent() : nullptr;
        return toWindow(parent ? parent->convertToWorldSpace(inParent) : inParent);
    }
    Vec2 middle(const Node* node) const {
        const Rect box = node->getBoundingBox();
        return of(node, Vec2(box.getMidX(), box.getMidY()));
    }
    // A point of a node's own space.
    Vec2 inside(const Node* node, const Vec2& local) const { return toWindow(node->convertToWorldSpace(local)); }
};

void point(Writer& w, const Vec2& p) {
    w.StartArray();
    // Rounds to the nearest pixel, halves away from zero: 10.5 becomes 11. A plain cast would cut
    // it to 10.
    w.Int(static_cast<int>(std::lround(p.x)));
    w.Int(static_cast<int>(std::lround(p.y)));
    w.EndArray();
}

void key(Writer& w, const char* name) { w.Key(name); }
// The two overloads decide by type whether a number or true/false is written. A size_t fits both
// equally well and would not compile, which is why callers cast sizes to int.
void put(Writer& w, const char* name, int value) {
    w.Key(name);
    w.Int(value);
}
void put(Writer& w, const char* name, bool value) {
    w.Key(name);
    w.Bool(value);
}

// A point of the batch at which a touch picks exactly this card of the row (the fan overlaps
// its cards), on the screen: on the highest line across the card that has one, the middle of
// the widest stretch where the touch picks it, so that a pixel or two off still picks it. The
// card's middle when there is none.
Vec2 pickPoint(const SpriteBatchNode* batch, const std::vector<Card*>& row, Card* card) {
    const Rect box = card->getSprite()->getBoundingBox();
    const Size screen = Director::getInstance().getVisibleSize();
    // Each line is sampled at 41 points, from the left edge (i = 0) to the right edge (i = 40) of
    // the card's box.
    constexpr int kSteps = 40;
    // Fractions of the card's height, from the top down, as y grows upwards. The first line with a
    // hit ends the search, even if a lower one had a wider stretch.
    for (float fy : {0.8f, 0.65f, 0.5f, 0.35f, 0.2f}) {
        const float y = box.getMinY() + fy * box.size.height;
        int bestFrom = -1, bestLength = 0, from = -1;
        // The extra step i = 41 never picks, so it closes a stretch that reaches the right edge;
        // without it such a stretch would not be counted.
        for (int i = 0; i <= kSteps + 1; ++i) {
            bool picks = false;
            if (i <= kSteps) {
                const Vec2 p(box.getMinX() + box.size.width * static_cast<float>(i) / kSteps, y);
                const Vec2 world = batch->convertToWorldSpace(p);
                // Points within 2 units of the screen's border do not count, so a card partly off
                // the screen gets a point on its visible part.
                const bool onScreen =
                    world.x >= 2 && world.y >= 2 && world.x <= screen.width - 2 && world.y <= screen.height - 2;
                // Asks with the same pickCard() the fan's overlap is resolved by, in batch space,
                // so a point covered by a neighbour counts for the neighbour.
                picks = onScreen && UICommonUtil::pickCard(row, p) == card;
            }
            if (picks && from < 0) from = i;
            if (!picks && from >= 0) {
                // `i` is the first sample past the stretch, so the length is i - from. The strict
                // comparison keeps the leftmost of equally wide stretches.
                if (i - from > bestLength) bestFrom = from, bestLength = i - from;
                from = -1;
            }
        }
        if (bestLength > 0) {
            // Samples 10 to 20 give bestFrom 10 and bestLength 11, so mid is 15; on a box 80 wide
            // that is 30 from its left edge. A single sample is its own middle.
            const float mid = static_cast<float>(bestFrom) + static_cast<float>(bestLength - 1) / 2;
            return Vec2(box.getMinX() + box.size.width * mid / kSteps, y);
        }
    }
    return Vec2(box.getMidX(), box.getMidY());
}

// Tells whether a sprite in the row still runs an action, in which case its written position may
// be out of date by the next frame. Cards without a sprite are passed over.
bool moving(const std::vector<Card*>& cards) {
    for (Card* c : cards)
        if (c->hasSprite() && c->getSprite()->getNumberOfRunningActions() > 0) return true;
    return false;
}

// `extra` is called while the card's object is still open, so it may only add key and value pairs
// to it. Cards without a sprite are left out, since they have no place to click.
void cardRow(Writer& w, const ClickPoint& at, SpriteBatchNode* batch, const std::vector<Card*>& row,
    const std::function<void(Card*)>& extra = {}) {
    w.StartArray();
    for (Card* c : row) {
        if (!c->hasSprite()) continue;
        w.StartObject();
        put(w, "id", c->id);
        put(w, "value", static_cast<int>(c->cardValue));
        put(w, "suit", static_cast<int>(c->cardType));
        put(w, "joker", c->isJoker());
        key(w, "at");
        // pickPoint() answers in batch space, so the point still has to go through world space to
        // the window.
        point(w, at.toWindow(batch->convertToWorldSpace(pickPoint(batch, row, c))));
        if (extra) extra(c);
        w.EndObject();
    }
    w.EndArray();
}

void ids(Writer& w, const std::vector<Card*>& cards) {
    w.StartArray();
    for (const Card* c : cards) w.Int(c->id);
    w.EndArray();
}

// The key is written in either case: null when there is no such button, otherwise an object.
// `enabled` is true only if the caller says so and the node and its parents are visible, so a
// reader need not check visibility itself.
void button(Writer& w, const char* name, const ClickPoint& at, const Node* node, bool enabled) {
    key(w, name);
    if (!node) {
        w.Null();
        return;
    }
    w.StartObject();
    key(w, "at");
    point(w, at.middle(node));
    put(w, "enabled", enabled && node->isVisibleInTree());
    w.EndObject();
}

// Accepts null. A missing or hidden chooser gives visible false and null for both buttons, so the
// layout of the object stays the same.
void chooser(Writer& w, const ClickPoint& at, JokerPositionSelector* c) {
    w.StartObject();
    put(w, "visible", c && c->isVisibleInTree());
    button(w, "high", at, c && c->isVisibleInTree() ? c->highButton : nullptr, true);
    button(w, "low", at, c && c->isVisibleInTree() ? c->lowButton : nullptr, true);
    w.EndObject();
}

void holders(Writer& w, const ClickPoint& at, const std::vector<CardSuitHolder*>& list) {
    w.StartArray();
    for (const CardSuitHolder* h : list) {
        // A holder without a meld or a frame has nothing to name or click and is left out.
        if (!h || !h->cardSuit || !h->frame) continue;
        w.StartObject();
        put(w, "id", h->cardSuit->id);
        key(w, "type");
        w.String(h->cardSuit->type == CardSuitType::Run    ? "run"
                : h->cardSuit->type == CardSuitType::Group ? "group"
                                                           : "unknown");
        put(w, "valid", h->cardSuit->status == CardSuitStatus::Valid);
        key(w, "cards");
        ids(w, h->cardSuit->cards);
        key(w, "values"); // a joker's: the value it stands for
        w.StartArray();
        for (const Card* c : h->cardSuit->cards) w.Int(c->isJoker() ? c->gameValue : static_cast<int>(c->cardValue));
        w.EndArray();
        key(w, "at");
        point(w, at.middle(h->frame));
        w.EndObject();
    }
    w.EndArray();
}

// A view without ownership, so that the panel's lists fit holders(). The pointers last only as
// long as the panel keeps its holders.
std::vector<CardSuitHolder*> raw(const std::vector<std::unique_ptr<CardSuitHolder>>& list) {
    std::vector<CardSuitHolder*> out;
    for (const auto& h : list) out.push_back(h.get());
    return out;
}

void settingsForm(Writer& w, const ClickPoint& at, ZeltoSettingsLayer* form) {
    w.StartObject();
    button(w, "start", at, form->startButton, form->startButton && form->startButton->isEnabled());
    key(w, "selectors");
    w.StartArray();
    for (MultiChoiceSelector* s : form->selectors) {
        w.StartObject();
        key(w, "key");
        w.String(s->currentKey.c_str());
        key(w, "caption");
        w.String(s->valueLabel ? s->valueLabel->getString().c_str() : "");
        // The value box is the lower 60 % of the selector, its halves the previous and next arrows.
        const Size size = s->getContentSize();
        key(w, "previous");
        // 0.3 is the middle of the lower 60 %. On a selector 300 by 100 the two points are (36,
        // 30) and (264, 30), well inside the left and right halves.
        point(w, at.inside(s, Vec2(0.12f * size.width, 0.3f * size.height)));
        key(w, "next");
        point(w, at.inside(s, Vec2(0.88f * size.width, 0.3f * size.height)));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

// Looks at direct children only and returns the first of type T, or null, also for a null scene. A
// table nested deeper would not be found.
template <class T> T* childOf(Node* scene) {
    if (!scene) return nullptr;
    for (Node* n : scene->getChildren())
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
}


// What the probe reads of a table, offline or online.
struct TableParts {
    // Stays null when the scene holds neither kind of table; the rest of the probe tests this
    // first.
    CardTable* table = nullptr;
    ui::Button* skipButton = nullptr; // offline only
    OnlineZeltoGameScene* online = nullptr;

    explicit TableParts(Node* scene) {
        // The offline table is tried first, and an online one only if that fails, so `online` is
        // set exactly when `table` points to an online table.
        if (auto* offline = childOf<ZeltoGameScene>(scene)) {
            table = offline;
            skipButton = offline->skipButton;
        } else if ((online = childOf<OnlineZeltoGameScene>(scene))) {
            table = online;
        }
    }
    TableTouchInput* input() const { return table ? table->input.get() : nullptr; }
};

// The online table's own: the local seat, the ready panel, the game's start and the menu's
// chat and invitation buttons.
void onlineTable(Writer& w, const ClickPoint& at, OnlineZeltoGameScene* online) {
    key(w, "online");
    w.StartObject();
    put(w, "seatOffset", online->seatOffset);
    put(w, "started", online->started);
    put(w, "waitingForState", online->waitingForState);
    put(w, "players", online->room ? static_cast<int>(online->room->Players.size()) : 0);
    key(w, "ready");
    w.StartObject();
    // All three must hold, since the box's state and position are read next. When it is false,
    // `checked` and `at` are left out of the object.
    const bool shown = online->readyPanel && online->readyPanel->isVisibleInTree() && online->readyBox;
    put(w, "visible", shown);
    if (shown) {
        put(w, "checked", online->readyBox->isSelected());
        key(w, "at");
        point(w, at.middle(online->readyBox));
    }
    w.EndObject();
    InvitationLayer* invitations = OnlineTableExtras::invitationsOf(*online);
    const bool inviting = invitations && invitations->isVisibleInTree();
    // Null while the invitation layer is missing or hidden.
    button(w, "invite", at, inviting ? invitations->inviteButton : nullptr, true);
    w.EndObject();
}

} // namespace

TableProbe::TableProbe(std::string path, std::function<Vec2(const Vec2&)> toWindow)
    : path_(std::move(path)), toWindow_(std::move(toWindow)), advice_(std::make_unique<Advice>()) {}

// Defined here because the unique_ptr needs the complete Advice type to delete it, and the header
// only declares that type.
TableProbe::~TableProbe() = default;

void TableProbe::update() {
    std::string doc = document();
    // The comparison is made before the sequence number is added; with the number in the text, no
    // two documents would be equal and the file would be rewritten each frame.
    if (doc == last_) return;
    last_ = doc;
    ++sequence_;
    // The temporary file lies in the same directory as the target, so the rename does not have to
    // cross file systems.
    const std::string tmp = path_ + ".tmp";
    {
        // The inner block ends the stream's life before the rename, so the text is flushed and the
        // file closed by then.
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) {
            logError("probe: cannot write %s", tmp.c_str());
            return;
        }
        // substr(1) drops the document's opening brace so that the number can go in front:
        // {"design":...} becomes {"seq":7,"design":...}. This relies on the document being an
        // object with at least one member, which `design` ensures.
        out << "{\"seq\":" << sequence_ << "," << doc.substr(1) << "\n";
    }
    std::error_code ec;
    // The error_code form reports a failure instead of throwing, so a failed replacement is logged
    // and the frame loop goes on.
    std::filesystem::rename(tmp, path_, ec);
    if (ec) logError("probe: cannot replace %s: %s", path_.c_str(), ec.message().c_str());
}

std::string TableProbe::document() {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    const ClickPoint at{toWindow_};
    Director& director = Director::getInstance();
    Scene* scene = director.getRunningScene();
    ZeltoSettingsLayer* form = childOf<ZeltoSettingsLayer>(scene);
    TableParts parts(scene);
    CardTable* table = parts.table;

    w.StartObject();
    key(w, "design");
    {
        // The design area's corners in the window: its letterboxed part.
        const Size d = director.getVisibleSize();
        w.StartObject();
        key(w, "topLeft");
        // Design points have y upwards, so the top left corner is (0, height) and the bottom right
        // is (width, 0).
        point(w, toWindow_(Vec2(0, d.height)));
        key(w, "bottomRight");
        point(w, toWindow_(Vec2(d.width, 0)));
        w.EndObject();
    }
    key(w, "scene");
    w.String(form ? "settings" : parts.online ? "onlineTable" : table ? "table" : "other");
    if (parts.online) onlineTable(w, at, parts.online);
    if (form) {
        key(w, "settings");
        settingsForm(w, at, form);
    }
    // Without a local player or a state the whole table section is left out, although `scene` may
    // already say that there is a table.
    if (table && table->localPlayer && table->gameState) {
        ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
        ZeltoPlayer* me = table->localPlayer;
        ZeltoGameState* state = table->gameState.get();
        // Held to the end of this block, the advice included, so that hand, piles and melds are
        // read at one moment with respect to code that takes the same lock.
        auto lock = mgr->lock();
        key(w, "table");
        w.StartObject();
        put(w, "round", state->round);
        put(w, "currentPlayer", state->currentPlayerId);
        put(w, "localPlayer", me->id);
        put(w, "minimum", state->currentMinimum);
        put(w, "gameOver", state->gameOver);
        const bool myTurn = state->currentPlayerId == me->id && !state->gameOver;
        // The tests go from strong to weak: an ended game beats the turn, and being allowed to
        // draw beats having drawn. On the player's own turn with neither flag set the phase is
        // still "waiting".
        key(w, "phase");
        // What the local player is to do now.
        w.String(state->gameOver ? "over"
                : !myTurn        ? "waiting"
                : me->canDraw    ? "draw"
                : me->hasDrawn   ? "play"
                                 : "waiting");
        key(w, "busy");
        TableTouchInput* input = parts.input();
        // Joins whatever may still change the picture: animations, queued events, a held card,
        // moving cards, a visible skip button, or an online table waiting for its state. A script
        // should act only when this is false.
        w.Bool(table->animating || !table->eventQueue.empty() || (input && input->heldCard) || moving(me->hand)
            || (parts.skipButton && parts.skipButton->isVisible()) || (parts.online && parts.online->waitingForState));
        put(w, "animating", table->animating);
        put(w, "queued", static_cast<int>(table->eventQueue.size()));
        // The card under the finger: the table's, or the meld panel's.
        key(w, "held");
        // The table's own held card goes first; the meld panel's dragged card is asked for only
        // when the table holds none.
        const Card* held = input && input->heldCard ? input->heldCard
            : table->meldPanel                      ? table->meldPanel->draggedCard
                                                    : nullptr;
        if (held)
            w.Int(held->id);
        else
            w.Null();
        key(w, "me");
        w.StartObject();
        put(w, "canDraw", me->canDraw);
        put(w, "hasDrawn", me->hasDrawn);
        put(w, "hasOpened", me->hasOpened);
        put(w, "mustOpen", me->mustOpen);
        put(w, "canDrop", me->canDrop);
        put(w, "cardsOnTable", me->cardsOnTable);
        put(w, "isOut", me->isOut);
        w.EndObject();
        key(w, "hand");
        // What the rules say of each card: does a table meld take it, may it be thrown now.
        cardRow(w, at, table->cardBatch, me->hand, [&](Card* c) {
            put(w, "placeable", mgr->isPlacableCard(c));
            // The rule check returns a reason for refusal, and kNone means that the throw is
            // allowed now.
            put(w, "throwable", ZeltoThrowRules::throwRefusal(*mgr, *me, *c) == HandMoveRefusal::kNone);
        });
        key(w, "deck");
        w.StartObject();
        put(w, "count", static_cast<int>(mgr->mainDeck.size()));
        key(w, "at");
        point(w, at.middle(table->mainDeckHolder));
        w.EndObject();
        key(w, "discard");
        w.StartObject();
        put(w, "count", static_cast<int>(mgr->trash.size()));
        key(w, "top");
        // The last element of the pile is its top card; the test is needed because back() must not
        // be called on an empty vector.
        if (mgr->trash.empty())
            w.Null();
        else
            w.Int(mgr->trash.back()->id);
        key(w, "at");
        point(w, at.middle(table->discardPileHolder));
        w.EndObject();
        key(w, "melds");
        holders(w, at, table->meldHolders);
        Node* meld = table->buttonsLayer ? table->buttonsLayer->getChildByName("meldButton") : nullptr;
        // The cast passes null on, so a missing layer, child or button ends as null in the output.
        auto* meldButton = dynamic_cast<ui::Button*>(meld);
        // The button counts as enabled only if the player may also drop now.
        button(w, "meldButton", at, meldButton, meldButton && meldButton->isEnabled() && me->canDrop);
        button(w, "skip", at, parts.skipButton && parts.skipButton->isVisible() ? parts.skipButton : nullptr, true);

        // The computer's advice for this hand, as it would lay down and throw now.
        std::string adviceKey =
            std::to_string(me->hasDrawn) + std::to_string(me->hasOpened) + std::to_string(me->canDrop) + ":";
        // The key starts with three flags as 0 or 1, then the hand's ids in order, then the melds'
        // sizes. Drawn, not opened, may drop, hand 4 and 17, melds of 3 and 4 cards:
        // "101:4,17,|3|4". Reordering the hand therefore also causes new advice.
        for (const Card* c : me->hand) adviceKey += std::to_string(c->id) + ",";
        for (const CardSuit* m : mgr->tableMelds) adviceKey += "|" + std::to_string(m->cards.size());
        if (advice_->key != adviceKey) {
            advice_->key = adviceKey;
            // Written into a buffer of its own so that the finished text can be stored and reused
            // in later documents.
            rapidjson::StringBuffer b;
            Writer a(b);
            a.StartObject();
            // A player who has already opened has no minimum to reach, so 0 is passed; before
            // that, the state's current minimum applies.
            auto drop = ZeltoPlayerAssistant::getDroppingStrategy(
                me, mgr->tableMelds, me->hasOpened ? 0 : state->currentMinimum, me->hasDrawn);
            key(a, "newMelds");
            a.StartArray();
            for (const CardSuitModel* m : drop->newMelds) {
                a.StartArray();
                for (const CardModel* c : m->cards) a.Int(c->id);
                a.EndArray();
            }
            a.EndArray();
            key(a, "placements");
            a.StartArray();
            for (const auto& [meldId, cards] : drop->placements) {
                a.StartObject();
                key(a, "meld");
                a.Int(meldId);
                key(a, "cards");
                a.StartArray();
                for (const CardModel* c : cards) a.Int(c->id);
                a.EndArray();
                a.EndObject();
            }
            a.EndArray();
            key(a, "fold");
            // -1 stands for "no card" when the hand is empty, and getCardToFold() is then not
            // called.
            a.Int(me->hand.empty() ? -1 : ZeltoPlayerAssistant::getCardToFold(me->level, me->hand));
            a.EndObject();
            advice_->json = b.GetString();
        }
        key(w, "advice");
        // The stored text goes in as it is, without being checked, so it must be one complete JSON
        // object. kObjectType only tells the writer what kind of value it is.
        w.RawValue(advice_->json.c_str(), advice_->json.size(), rapidjson::kObjectType);

        key(w, "chooser");
        chooser(w, at, table->jokerChooser);

        DroppingCards* panel = table->meldPanel;
        key(w, "panel");
        w.StartObject();
        // While the panel is closed, its object holds only `visible`, as its rows and buttons
        // would be out of reach.
        const bool open = panel && panel->isVisibleInTree();
        put(w, "visible", open);
        if (open) {
            put(w, "minimum", panel->minimum);
            put(w, "total", panel->total);
            key(w, "label");
            w.String(panel->totalLabel && panel->totalLabel->isVisible() ? panel->totalLabel->getString().c_str() : "");
            // This covers the panel's own row only; the table's `busy` above looks at the local
            // hand and does not include it.
            put(w, "busy", panel->draggedCard != nullptr || moving(panel->handRow));
            key(w, "hand");
            cardRow(w, at, panel->cardBatch, panel->handRow);
            key(w, "newMelds");
            // The temporary list made by raw() lives until the call returns, which is as long as
            // holders() needs it.
            holders(w, at, raw(panel->newMelds));
            key(w, "copies");
            holders(w, at, raw(panel->tableMeldCopies));
            button(w, "meld", at, panel->meldButton, panel->meldButton && panel->meldButton->isEnabled());
            button(w, "reset", at, panel->resetButton, true);
            button(w, "close", at, panel->closeItem, true);
            key(w, "chooser");
            chooser(w, at, panel->jokerSelector);
        }
        w.EndObject();

        key(w, "winner");
        w.StartObject();
        const bool shown = table->winLayer && table->winLayer->isVisibleInTree();
        put(w, "visible", shown);
        if (shown) {
            // Found by name and checked by type; if either fails, the text is empty.
            auto* message = dynamic_cast<Label*>(table->winLayer->getChildByName("rewardMessage"));
            key(w, "text");
            w.String(message ? message->getString().c_str() : "");
            put(w, "winnerId", state->winnerId);
            for (Node* n : table->winLayer->getChildren())
                if (auto* b = dynamic_cast<ui::Button*>(n)) button(w, "quit", at, b, b->isEnabled());
        }
        w.EndObject();
        w.EndObject();
    }
    w.EndObject();
    return buffer.GetString();
}
