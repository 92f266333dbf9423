// The redeal vote: seat markers, the stop and go buttons, the local vote and the tally.
#include "online/FreeshLayer.h"

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoMessageData.h"
#include "ui/UICommonUtil.h"

using namespace plat;

FreeshLayer* FreeshLayer::create() { return createAutoreleased<FreeshLayer>(); }

// Null entries and players who are out do not count, so with four entries of which one is out the
// result is 3. reset() stores this as the number of accepts that updateDescisions needs.
int FreeshLayer::countActive() const {
    int active = 0;
    for (const auto& [id, p] : ZeltoGameManager::getInstance()->players)
        if (p && !p->isOut) ++active;
    return active;
}

// Places one hidden marker per entry of the manager's player map and takes the first count of
// active players. The players must already be in the manager, because no later method adds
// markers.
bool FreeshLayer::init() {
    const Size vs = Director::getInstance().getVisibleSize();
    if (!LayerColor::initWithColor(Color4B(10, 10, 10, 0), vs.width, vs.height)) return false;
    const float W = vs.width, H = vs.height;
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    const int n = static_cast<int>(mgr->players.size());
    activePlayers = 0;
    for (const auto& [i, p] : mgr->players) {
        auto* marker = Sprite::create("icons/stop-128.png");
        marker->setAnchorPoint(Vec2(0.5f, 0.5f));
        marker->setVisible(false);
        Vec2 at;
        switch (i) {
            case 0: at = Vec2(W / 2, 300); break;
            // With two players seat 1 sits opposite the local user, at the top centre. With more
            // it moves to the right edge, seat 2 takes the top and any other index the left edge.
            case 1: at = n == 2 ? Vec2(W / 2, H - 140) : Vec2(W - 140, H / 2); break;
            case 2: at = Vec2(W / 2, H - 140); break;
            default: at = Vec2(140, H / 2); break;
        }
        marker->setPosition(at);
        // Votes arrive by user name, so the markers are keyed by it and not by seat. A null
        // player's marker is not registered and therefore stays hidden.
        if (p) seatMarkers[p->userName] = marker;
        addChild(marker);
        if (p && !p->isOut) ++activePlayers;
    }
    stopButton = ui::Button::create("icons/stop-96.png");
    stopButton->setTouchEnabled(true);
    stopButton->setPosition(Vec2(100, H - 70));
    stopButton->addClickEventListener([this](Ref*) {
        UICommonUtil::playEffect("sounds/button-click.wav", 0.3f);
        requestFreesh(true);
    });
    addChild(stopButton);
    goButton = ui::Button::create("icons/go-96.png");
    goButton->setTouchEnabled(true);
    // Refusing only makes sense once somebody has asked, so this button stays hidden until
    // updateDescisions gets votes that lack the local user's.
    goButton->setVisible(false);
    goButton->setPosition(Vec2(240, H - 70));
    goButton->addClickEventListener([this](Ref*) {
        UICommonUtil::playEffect("sounds/button-click.wav", 0.3f);
        requestFreesh(false);
    });
    addChild(goButton);
    return true;
}

// Sends the local user's vote and changes nothing on screen; the buttons and markers follow when
// the vote comes back through updateDescisions. Does nothing while blocked, or when seat 0 has no
// player or one who is out.
void FreeshLayer::requestFreesh(bool accept) {
    ZeltoPlayer* local = ZeltoGameManager::getInstance()->getPlayer(0);
    if (blocked || !local || local->isOut) return;
    ZeltoMessageData m;
    m.U = local->userName;
    ZeltoActionItem item;
    item.T = ZeltoEvent::Freesh;
    // An accept is the bare event; only a refusal carries the Accept entry, with the value 0.
    if (!accept) item.EX["Accept"] = 0;
    m.AS.push_back(item);
    GameServerProxy::getInstance()->sendMessage(MessageTypes::GameActionMessage, roomId, m.Serialize());
}

// Redraws the markers from the votes and tallies them against activePlayers. With three active
// players, two accepts return false and the third returns true; a single refusal returns false
// whatever the others chose.
bool FreeshLayer::updateDescisions(const std::map<std::string, bool>& votes) {
    int accepts = 0, refusals = 0;
    for (const auto& [name, accepted] : votes) {
        auto it = seatMarkers.find(name);
        // A name without a marker is neither drawn nor counted.
        if (it == seatMarkers.end()) continue;
        it->second->setTexture(accepted ? "icons/stop-128.png" : "icons/go-128.png");
        it->second->setVisible(true);
        (accepted ? accepts : refusals) += 1;
    }
    // The local user can vote as long as the relayed votes lack their name, so both buttons show
    // until then.
    const bool voted = votes.count(ApplicationContext::CurrentUser->Username) > 0;
    stopButton->setVisible(!voted);
    goButton->setVisible(!voted);
    if (refusals > 0) {
        // The two seconds leave the refusing marker on screen before blockFreesh hides everything.
        scheduleOnce([this](float) { blockFreesh(); }, 2, "delayed_start");
        return false;
    }
    // The round ends as a redeal in the replay of the vote (ZeltoMoveReplayer), where the tally
    // reads the engine's round-over flag, the same on every client: a second all-accept update
    // redeals once. The layer only tells whether this update was every active player's accept.
    if (accepts != activePlayers) return false;
    return true;
}

// Reopens voting after blockFreesh and clears the shown votes. Players may have gone out since the
// last count, so activePlayers is taken again; a stale, larger number could never be matched by
// the accepts.
void FreeshLayer::reset() {
    blocked = false;
    ZeltoPlayer* local = ZeltoGameManager::getInstance()->getPlayer(0);
    stopButton->setVisible(local && !local->isOut);
    goButton->setVisible(false);
    for (auto& [name, marker] : seatMarkers) marker->setVisible(false);
    activePlayers = countActive();
}

// Closes the vote: requestFreesh sends nothing from here on until reset() clears the flag. A
// repeated call returns at once.
void FreeshLayer::blockFreesh() {
    if (blocked) return;
    for (auto& [name, marker] : seatMarkers) marker->setVisible(false);
    blocked = true;
    stopButton->setVisible(false);
    goButton->setVisible(false);
}
