/*
 * Builds an online table from made-up data and plays it without a server. A room of four and a
 * game state made from its settings go into the real table scene, which stays as it is for the
 * waiting stage. Otherwise a timer starts the game after one second and hands the other seats to
 * the computer. The win stage then ends the game by itself, while any other stage hooks the local
 * turn, plays it automatically and finally freezes the countdown. Signing in comes first, because
 * the language and the user are read while the room is built.
 */
#include "shell/OnlineTableEntry.h"

#include <memory>

#include "core/ApplicationContext.h"
#include "net/Room.h"
#include "online/OnlineZeltoGameScene.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "shell/LobbyEntry.h"
#include "shell/ShellOptions.h"

namespace {

User seated(const std::string& name, const std::string& shown, bool ready) {
    User u;
    u.Username = name;
    u.DisplayName = shown;
    u.IsReady = ready;
    return u;
}

} // namespace

plat::Scene* createOnlineTableEntryScene(const ShellOptions& o) {
    signInDeveloperPlayer(o);
    const bool arabic = ApplicationContext::CurrentLanguage == "ar";
    auto room = std::make_shared<Room>();
    room->Id = "dev-table";
    room->LobbyId = "lobby-1";
    room->OwnerId = o.user;
    // 12 modulo 4 players is 0, and with the local user on seat 0 the starter's local index is 0
    // too. A seed of 0 would not do, since it leaves the dealer to the clock.
    room->Seed = 12; // the dealer at seat 0: the developer player starts
    room->Speed = 3;
    room->Cost = 100;
    room->IsOpen = true;
    room->GameSettings = {{"Level", "2"}, {"MinDrop", "61"}, {"NbPlayers", "4"}, {"Score", "301"}};
    room->Players[0] = seated(o.user, o.user, true);
    room->Players[1] = seated("samira", arabic ? "سميرة" : "Samira", true);
    room->Players[2] = seated("karim", arabic ? "كريم" : "Karim", false);
    room->Players[3] = seated("leila", arabic ? "ليلى" : "Leila", false);
    auto state = std::make_shared<ZeltoGameState>();
    // The state is read from the room's settings, so the two agree on level, score and number of
    // players.
    state->update(room->GameSettings);
    plat::Scene* scene = OnlineZeltoGameScene::createScene(state, room);
    OnlineZeltoGameScene* table = nullptr;
    for (plat::Node* child : scene->getChildren())
        if (auto* t = dynamic_cast<OnlineZeltoGameScene*>(child)) table = t;
    // In the waiting stage no timer is set, so the room stays as it was filled.
    if (!table || o.onlineTable == "waiting") return scene;

    // The one second lets the scene get on screen before the game starts.
    table->scheduleOnce(
        [table, stage = o.onlineTable](float) {
            table->startGame();
            ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
            {
                // The players are shared with the rules engine, so their types change under its
                // lock. The inner block releases it before anything else is set up.
                auto lock = mgr->lock();
                for (auto& [id, p] : mgr->players)
                    if (id != 0) p->type = PlayerType::Computer; // as the server plays free seats
            }
            if (stage == "win") {
                // The rewards are set ahead of finishGame, so they are there when the end panel is
                // built.
                table->rewardCoins = 250;
                table->rewardXp = 40;
                table->scheduleOnce(
                    [table](float) {
                        table->gameState->winnerId = 0;
                        table->finishGame();
                    },
                    10, "dev_win");
                // The local turn is not hooked in this stage; the game runs untouched until the
                // timer ends it with player 0 as winner, 10 seconds after the start.
                return;
            }
            // The local seat plays as the computer would until melds lie on the table; then its
            // clock runs and is held at 4 s.
            table->observer.localTurn = [table](bool drawPhase) {
                ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
                // Three melds and three table turns must both be reached. Before that the local
                // seat is played automatically; afterwards nothing acts for it, so its clock can
                // run down.
                if (mgr->tableMelds.size() >= 3 && mgr->state && mgr->state->tableTurns >= 3) {
                    table->schedule(
                        [table](float) {
                            // Checked on each tick: at 5 the countdown goes on, and at the first
                            // value of 4 or less its timer is stopped.
                            if (table->countdown > 4) return;
                            table->unschedule("counter");
                            // An effect on the label may be halfway through, so it is stopped and
                            // the size and opacity are set back to full for a steady picture.
                            table->countdownLabel->stopAllActions();
                            table->countdownLabel->setScale(1);
                            table->countdownLabel->setOpacity(255);
                            table->unschedule("dev_hold");
                        },
                        0, "dev_hold");
                    return;
                }
                table->scheduleOnce(
                    [drawPhase](float) {
                        // Half a second has passed since the turn was announced, so everything is
                        // looked up afresh: the game may have ended or the turn moved on.
                        ZeltoGameManager* m = ZeltoGameManager::getInstance();
                        ZeltoPlayer* me = m->getPlayer(0);
                        if (!me || !m->state || m->state->currentPlayerId != 0) return;
                        // The draw phase needs a player who may still draw, the throw phase one
                        // who has drawn. A step already taken is thus not played twice.
                        if (drawPhase ? !me->canDraw : !me->hasDrawn) return;
                        // Switched on just for this one action, so the seat counts as the local
                        // player's again right afterwards.
                        me->autoPlay = true;
                        ZeltoEventsDispatcher::getInstance()->processActions(
                            new ZeltoActionData(drawPhase ? ZeltoEvent::TakeTurn : ZeltoEvent::ThrowTurn, 0));
                        me->autoPlay = false;
                    },
                    0.5f, "dev_local_turn");
            };
        },
        1, "dev_start");
    return scene;
}
