// The test client's table seam filled by the real online table scene: the scene runs on the
// headless backend that the test client's process steps, takes the game-server client's slots,
// replays the relayed moves, loads states and shows every event; this table only tells the
// client when the local turn begins and plays it as the computer player would.
#include <memory>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/Room.h"
#include "net/WSMessage.h"
#include "online/FreeshLayer.h"
#include "online/OnlineZeltoGameScene.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/widgets/CheckBox.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoMessageData.h"
#include "rules/ZeltoMoveReplayer.h"
#include "tests/support/TestClient.h"

namespace testsupport {

namespace {

// The client's side and the scene meet here: the scene's observer callbacks go out through host_,
// and the client's commands come in through the overrides. table_ stays null when the scene could
// not be built, so each command tests it first.
class SceneTable : public TestTable {
public:
    // The listener's callback captures this object, so it is removed first. The dispatcher is
    // stopped and waited for before the game is stopped, and the pacing installed by enter is
    // taken off last, because the dispatcher is a shared instance that outlives this table.
    ~SceneTable() override {
        plat::EventDispatcher& events = plat::Director::getInstance().getEventDispatcher();
        if (roundListener_) events.removeEventListener(roundListener_.get());
        ZeltoEventsDispatcher* d = ZeltoEventsDispatcher::getInstance();
        d->stopAndWait();
        ZeltoGameManager::getInstance()->stopCurrentGame();
        d->setPacing(nullptr);
    }

    void enter(std::shared_ptr<Room> room, const TestClientOptions& options, TestTableHost host) override {
        options_ = options;
        host_ = std::move(host);
        ApplicationContext::OnlineState.online = true;
        ApplicationContext::OnlineState.accessToken = options.token;
        auto state = std::make_shared<ZeltoGameState>();
        state->update(room->GameSettings);
        ZeltoEventsDispatcher::getInstance()->setPacing(makeScaledPacing(options.scale));
        ZeltoEventsDispatcher::getInstance()->setEngineHooks(nullptr);
        plat::Scene* scene = OnlineZeltoGameScene::createScene(state, room);
        // createScene returns the enclosing scene, and the table is one of its children, so it is
        // looked up by type.
        for (plat::Node* child : scene->getChildren())
            if (auto* t = dynamic_cast<OnlineZeltoGameScene*>(child)) table_ = t;
        if (!table_) {
            plat::log("test client: the online table could not be built");
            host_.left();
            return;
        }
        plat::Director& director = plat::Director::getInstance();
        // replaceScene needs a scene to replace; the first table of a process has none and starts
        // the director instead.
        if (director.getRunningScene())
            director.replaceScene(scene);
        else
            director.runWithScene(scene);

        OnlineZeltoGameScene::Observer& o = table_->observer;
        o.localTurn = [this](bool drawPhase) { host_.localTurn(drawPhase); };
        o.stateLoaded = [this] { host_.reloaded(); };
        o.roomChanged = [this] {
            // The one callback a host may leave empty. The others are called unchecked, so the
            // host has to fill them.
            if (host_.roomChanged) host_.roomChanged();
        };
        o.gameOverShown = [this] { host_.gameOver(); };
        o.leaving = [this] {
            // Set before the host is told, so a phase still waiting on a timer finds it and plays
            // nothing.
            left_ = true;
            host_.left();
        };
        // Every relayed vote: settled once every player's vote is in.
        table_->addMessageHandler(MessageTypes::GameActionMessage, [this](WSMessage& m) {
            try {
                const ZeltoMessageData data = ZeltoMessageData::parseValue(m.Data);
                // A vote item carries the entries so far in EX: at a table of four, three entries
                // leave the flag down and the fourth raises it. Data that does not parse is
                // ignored here.
                for (const ZeltoActionItem& item : data.AS)
                    if (item.T == ZeltoEvent::Freesh && int(item.EX.size()) >= int(table_->players.size()))
                        voteSettled_ = true;
            } catch (const std::exception&) {}
            return false;
        });
        // The vote at the first round's start, once the table has opened it.
        roundListener_ =
            director.getEventDispatcher().addCustomEventListener("ROUND_STARTED", [this](plat::EventCustom*) {
                // ROUND_STARTED comes again in later rounds, but the vote is cast once. An empty
                // option means no vote at all, and any text other than "accept" votes against.
                if (voted_ || options_.vote.empty()) return;
                voted_ = true;
                host_.after(0, [this] { vote(options_.vote == "accept"); });
            });
    }

    void playLocalPhase(bool drawPhase) override {
        if (!table_ || left_) return;
        const bool blocked = table_->waitingForState || table_->replayer->serverPlaysLocal();
        if (!localSeatMayPlay(drawPhase, blocked)) return;
        // With a vote configured, the turn waits until every vote is in, trying again each half
        // second. Each try runs the whole method again, so leaving the table or a pending state
        // load in the meantime is noticed.
        if (!options_.vote.empty() && !voteSettled_) {
            host_.after(0.5, [this, drawPhase] { playLocalPhase(drawPhase); });
            return;
        }
        if (playLocalSeat(drawPhase, blocked)) table_->replayer->pump();
    }

    void ready(bool on) override {
        if (!table_ || !table_->readyBox) return;
        table_->readyBox->setSelected(on);
        table_->onReadyChanged(on);
    }

    void vote(bool accept) override {
        // Counts only while the vote layer is open; at other times the call does nothing.
        if (table_ && table_->redealLayer) table_->redealLayer->requestFreesh(accept);
    }

    void kick(const std::string& username) override {
        if (table_) GameServerProxy::getInstance()->sendMessage(MessageTypes::KickOut, table_->roomId, username);
    }

    void requestState() override {
        // A second request is not sent while the answer to an earlier one is awaited.
        if (table_ && !table_->waitingForState) table_->requestGameState();
    }

    void leave() override {
        if (!table_ || left_) return;
        if (GameServerProxy::getInstance()->getConnectionState() == ProxyConnectionState::Connected) {
            // While connected, only the message goes out: left_ and the host's callback wait for
            // the scene's leaving event. With no connection there is nobody to ask, so the
            // departure is completed at once below.
            GameServerProxy::getInstance()->sendMessage(MessageTypes::LeaveRoom, table_->roomId, "");
        } else {
            left_ = true;
            host_.left();
        }
    }

    // The seat and the two time limits fall back to 0, 45 and 15 while no table exists.
    int seatOffset() const override { return table_ ? table_->seatOffset : 0; }
    double throwSeconds() const override { return table_ ? table_->throwSeconds : 45; }
    double drawSeconds() const override { return table_ ? table_->drawSeconds : 15; }

private:
    TestClientOptions options_;
    TestTableHost host_;
    // Holds a reference of its own, so the table outlives its scene being replaced until this
    // object goes.
    plat::RefPtr<OnlineZeltoGameScene> table_;
    plat::RefPtr<plat::EventListenerCustom> roundListener_;
    bool voted_ = false;
    bool voteSettled_ = false;
    bool left_ = false;
};

} // namespace

std::unique_ptr<TestTable> makeSceneTable() { return std::make_unique<SceneTable>(); }

} // namespace testsupport
