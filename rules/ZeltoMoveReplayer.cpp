/*
 * Replays the moves of received messages on the game manager. Messages are queued and worked off
 * from the front while the game's state allows it; one that must wait holds back those behind it.
 * Each is applied item by item under the manager's lock until a move is refused, which drops the
 * rest of that message. A mark set by a PlayedByServer item outlives its message and tags the
 * local user's next draw or throw as the server's. A second way in applies a message at once, past
 * the queue, and reports what was carried out.
 */
#include "rules/ZeltoMoveReplayer.h"

#include <set>

#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoTableSeats.h"

namespace {

// Relies on the order of the enum's numbers. A new kind of move needs a number inside this range
// and a case in apply: outside the range it is skipped, without a case it is refused.
bool isMove(int t) { return t >= ZeltoEvent::TakeFromMainDeck && t <= ZeltoEvent::CardThrown; }

// One move is enough to make the whole message wait like a move, including any votes in it.
bool hasMove(const ZeltoMessageData& m) {
    for (const ZeltoActionItem& item : m.AS)
        if (isMove(item.T)) return true;
    return false;
}

// A card of the mover's hand as a lay-down names it: a joker stands for its listed value, or
// for nothing.
CardModel* modelOf(const Card* c, const std::map<int, int>& jokerValues) {
    if (c->cardValue != CardValue::Joker)
        return new CardModel(c->id, int(c->cardValue), int(c->cardType), c->gameValue, c->valueFixed);
    // A listed value of 1 to 14 is taken and marked as fixed, so 11 gives 11 and true. A missing
    // entry, 0 or 20 gives 15 and false.
    auto it = jokerValues.find(c->id);
    const bool stands = it != jokerValues.end() && it->second >= 1 && it->second <= 14;
    return new CardModel(c->id, int(c->cardValue), int(c->cardType), stands ? it->second : 15, stands);
}

} // namespace

ZeltoMoveReplayer::ZeltoMoveReplayer(std::string localUsername) : localUsername_(std::move(localUsername)) {}

void ZeltoMoveReplayer::receive(ZeltoMessageData message) {
    if (message.AS.empty()) return;
    held_.push_back(std::move(message));
    pump();
}

// A message that is not ready is neither held nor reported as dropped; the empty result is the
// only sign. After a refusal the list holds just the items carried out before it.
std::vector<ZeltoActionItem> ZeltoMoveReplayer::replayNow(const ZeltoMessageData& message) {
    std::vector<ZeltoActionItem> replayed;
    if (message.AS.empty() || readiness(message) != Ready::Now) return replayed;
    replayed_ = &replayed;
    apply(message);
    // The pointer leads to a local list, so it must be reset before that list goes out of reach;
    // later calls of apply would write through it.
    replayed_ = nullptr;
    return replayed;
}

void ZeltoMoveReplayer::clear(const char* reason) {
    if (!held_.empty()) zeltoLog("ZeltoMoveReplayer: %d held messages dropped (%s)", int(held_.size()), reason);
    held_.clear();
    // Forgotten together with the messages, so that an old mark does not tag a draw or throw made
    // after the clearing.
    playedByServer_ = false;
}

void ZeltoMoveReplayer::drop(const std::string& reason) {
    zeltoLog("ZeltoMoveReplayer: %s", reason.c_str());
    if (listener_.dropped) listener_.dropped(reason);
}

ZeltoMoveReplayer::Ready ZeltoMoveReplayer::readiness(const ZeltoMessageData& message) const {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    auto lock = mgr->lock();
    const ZeltoGameState* st = mgr->state;
    // Tested before the end flags, so messages that arrive ahead of the start wait for it.
    if (!st || !st->started) return Ready::Hold;
    if (st->gameOver) return Ready::Never;
    if (!hasMove(message)) {
        // Votes belong to the round they were cast in: never held into the next one.
        if (st->roundOver) return Ready::Never;
        return mgr->playing ? Ready::Now : Ready::Hold;
    }
    // Moves, unlike votes, are kept across the end of a round and wait until the next one is being
    // played.
    if (st->roundOver || !mgr->playing) return Ready::Hold;
    const ZeltoPlayer* current = mgr->getPlayer(st->currentPlayerId);
    // The penalised turn has to pass first. Until then the next player is not the current one, and
    // apply would refuse the move.
    if (current && current->penaltyTurns > 0) return Ready::Hold;
    return Ready::Now;
}

void ZeltoMoveReplayer::pump() {
    // Listeners and manager calls made during apply may lead back here. The inner call returns at
    // once and the outer loop picks up whatever was added, so no message starts in the middle of
    // another.
    if (pumping_) return;
    pumping_ = true;
    while (!held_.empty()) {
        // Asked anew for each message, since the one before may have ended the round or the game.
        const Ready ready = readiness(held_.front());
        if (ready == Ready::Hold) break;
        // Taken out of the queue before it is applied, so a nested receive or clear cannot
        // invalidate the message in use.
        ZeltoMessageData message = std::move(held_.front());
        held_.pop_front();
        if (ready == Ready::Never) {
            // Never has two causes; if the game is not over, it was a vote after the round's end.
            const ZeltoGameState* st = ZeltoGameManager::getInstance()->state;
            drop("message of " + message.U
                + " dropped: " + (st && st->gameOver ? "the game is over" : "a vote seen after its round ended"));
            continue;
        }
        apply(message);
    }
    pumping_ = false;
}

void ZeltoMoveReplayer::apply(const ZeltoMessageData& message) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    auto lock = mgr->lock();
    ZeltoGameState* st = mgr->state;
    if (!st) return;
    ZeltoPlayer* actor = nullptr;
    for (auto& [id, p] : mgr->players)
        if (p->userName == message.U) {
            actor = p;
            break;
        }
    if (!actor) {
        zeltoLog("player %s not found in game players", message.U.c_str());
        drop("message of " + message.U + " dropped: the user plays at no seat");
        return;
    }
    // With an empty local name no actor counts as local, so PlayedByServer items have no effect.
    const bool local = !localUsername_.empty() && actor->userName == localUsername_;

    for (size_t k = 0; k < message.AS.size(); ++k) {
        const ZeltoActionItem& item = message.AS[k];
        // Handled ahead of the turn check, because a vote may come from a player who is not on
        // turn.
        if (item.T == ZeltoEvent::Freesh) {
            if (item.EX.empty()) continue;
            std::map<std::string, bool> votes;
            for (const auto& [name, value] : item.EX) votes[name] = value != 0;
            if (listener_.votes) listener_.votes(votes);
            if (replayed_) replayed_->push_back(item);
            // An earlier item of this message may have ended the round; the votes are still shown
            // and recorded, but no redeal follows.
            if (!st->roundOver && !st->gameOver && ZeltoTableSeats::redealAgreed(votes)) {
                zeltoLog("freesh accepted by all players");
                mgr->freeshRound();
            }
            continue;
        }
        if (item.T == ZeltoEvent::PlayedByServer) {
            if (local) {
                playedByServer_ = true;
                if (listener_.serverTakesLocalTurn) listener_.serverTakesLocalTurn();
            }
            continue;
        }
        if (!isMove(item.T)) continue;

        const bool drawOrThrow = item.T == ZeltoEvent::TakeFromMainDeck || item.T == ZeltoEvent::TakeFromTrash
            || item.T == ZeltoEvent::CardThrown;
        // Lay-downs and placements leave the mark in place. After PlayedByServer, CardsDropped,
        // CardThrown the lay-down runs with server false, then the throw runs with true and uses
        // up the mark.
        const bool server = local && drawOrThrow && playedByServer_;
        auto refuse = [&](const std::string& why) {
            if (drawOrThrow) playedByServer_ = false;
            drop("move " + std::to_string(item.T) + " of " + message.U
                + " dropped with the rest of its message: " + why);
            if (server && listener_.serverMoveRefused) listener_.serverMoveRefused();
        };
        // Checked for each item, as an earlier move of the same message may have passed the turn
        // on.
        if (actor->id != st->currentPlayerId) {
            refuse("not the current player");
            return;
        }

        bool applied = false;
        switch (item.T) {
            case ZeltoEvent::TakeFromMainDeck:
            case ZeltoEvent::TakeFromTrash: {
                // buyCard returns nothing, so a draw counts as done only if the hand grew.
                const size_t before = actor->hand.size();
                mgr->buyCard(actor->id,
                    item.T == ZeltoEvent::TakeFromMainDeck ? CardSource::MainDeck : CardSource::TrashDeck, server);
                applied = actor->hand.size() > before;
                break;
            }
            case ZeltoEvent::CardThrown:
                // A turn ends with a throw once its draw is done, never before.
                if (!actor->hasDrawn) {
                    refuse("a throw before the draw");
                    return;
                }
                // throwCard returns nothing either; finding the card beforehand decides whether
                // the throw counts as applied.
                if (actor->findInHand(item.C) >= 0) {
                    mgr->throwCard(actor->id, item.C, server);
                    applied = true;
                } else {
                    zeltoLog(
                        "ZeltoGameManager::throwCard %d not found in player hand %s", item.C, actor->userName.c_str());
                }
                break;
            case ZeltoEvent::CardsDropped: {
                DropModel model;
                model.playerId = actor->id;
                // Shared by new melds and placements, so a card is used once, at its first
                // mention. With SS {1:[10,11,12]} and PC {2:[12,13]}, all in hand, card 12 goes to
                // the new meld, only 13 is placed and found is 4.
                std::set<int> named;
                int found = 0;
                auto collect = [&](int meldId, const std::vector<int>& ids, bool placement) {
                    CardModelList list;
                    for (int id : ids) {
                        const Card* c = actor->cardInHand(id);
                        if (!c || !named.insert(id).second) {
                            if (placement)
                                zeltoLog(
                                    "OnlineZeltoGameScene::onServerMessageReceived CardsDropped 2 %d not found in player hand %d",
                                    id, actor->id);
                            else
                                zeltoLog(
                                    "OnlineZeltoGameScene::onServerMessageReceived CardsDropped %d not found in player hand %d",
                                    id, actor->id);
                            continue;
                        }
                        list.push_back(modelOf(c, item.JV));
                        ++found;
                    }
                    if (placement) {
                        model.placements[meldId] = std::move(list);
                    } else {
                        auto* meld = new CardSuitModel(meldId);
                        meld->cards = std::move(list);
                        model.newMelds.push_back(meld);
                    }
                };
                for (const auto& [meldId, ids] : item.SS) collect(meldId, ids, false);
                for (const auto& [meldId, ids] : item.PC) collect(meldId, ids, true);
                // Cards not in the hand are left out and the lay-down goes on with the others; it
                // is refused here only when none remain.
                if (found == 0) {
                    refuse("a lay-down of no card in the hand");
                    return;
                }
                applied = mgr->dropCardSuitsWithoutValidation(&model);
                break;
            }
            case ZeltoEvent::CardPlaced:
            case ZeltoEvent::JokerReplaced: {
                const Card* c = actor->cardInHand(item.C);
                if (!c) {
                    zeltoLog("OnlineZeltoGameScene::onServerMessageReceived CardPlaced %d not found in player hand %d",
                        item.C, actor->id);
                    // Leaves applied false, so the common check below refuses the move.
                    break;
                }
                // An ordinary card is placed with its own value. A joker takes the value listed
                // for its id, or 0 when none is listed.
                int value = c->gameValue;
                if (c->cardValue == CardValue::Joker) {
                    auto it = item.JV.find(item.C);
                    value = it != item.JV.end() ? it->second : 0;
                }
                applied = mgr->placeCardInSuit(actor->id, item.C, item.S, value);
                break;
            }
            default: break;
        }
        // The remaining items were made on top of this move, so the message ends here.
        if (!applied) {
            refuse("the engine refused it");
            return;
        }
        if (replayed_) replayed_->push_back(item);
        if (server) {
            // Cleared before the listener is told, so a call back into the replayer finds the mark
            // already used.
            playedByServer_ = false;
            if (listener_.serverMoveReplayed) listener_.serverMoveReplayed();
        }
    }
}
