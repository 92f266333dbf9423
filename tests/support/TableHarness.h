#pragma once
// Test fixture of the offline table: the table scene on the headless backend, with the
// dispatcher frame-paced on the headless clock (its real pauses, no thread), and a stand-in home
// screen that counts how often the table left for it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Layer.h"
#include "platform/widgets/Button.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoGameState.h"
#include "table/ZeltoGameScene.h"
#include "tests/support/FramePacer.h"
#include "tests/support/HeadlessHarness.h"

struct TableSetup {
    uint32_t seed = 1;
    int players = 4;
    int layoutId = 0;
    int themeId = 0;
    bool autoPlay = true;
    int scoreLimit = 301;
    int level = 2;
};

class TableFixture : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a table (the running scene) and returns it.
    ZeltoGameScene* open(const TableSetup& setup);
    // Advances frames of `dt` until `done` holds or `seconds` of table time have passed.
    bool runUntil(const std::function<bool()>& done, double seconds, float dt = 1.0f / 60);
    // The table's custom-event listeners of its fourteen event names.
    static size_t tableListeners();
    // Opens a table where the local player starts and plays by hand, and deals the first round:
    // the table then waits for the local player, and nothing else moves.
    ZeltoGameScene* openIdle(int players = 4, int layoutId = 0, int themeId = 0);
    // Raises a game event at the table, as the dispatcher would post it.
    void dispatch(const std::string& name, const ZeltoCustomEventData& event);
    // Table time, in 1/60 s frames, until `done` holds; -1 when not within `limit` seconds.
    double secondsUntil(const std::function<bool()>& done, double limit = 30);
    ZeltoPlayer* player(int id) { return mgr->getPlayer(id); }
    // The card of the game's deck with that id, or null.
    Card* card(int id);
    // Lays melds for a player through the unchecked path; the lay-down event goes to the table.
    // Each meld is a list of card ids; jokers stand for the values in `jokerValues`, in order.
    void layMelds(int playerId, const std::vector<std::vector<int>>& melds, std::vector<int> jokerValues = {});
    // The world position of a node's centre.
    static plat::Vec2 centreOf(plat::Node* node);
    // The times (ms of table time) at which the dispatcher posted an event of that name.
    std::vector<int64_t> postedAt(const std::string& name) const { return pacer->postedAt(name); }

    std::unique_ptr<FramePacer> pacer;
    std::shared_ptr<ZeltoGameState> state;
    ZeltoGameScene* table = nullptr;
    int homeCalls = 0;
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
};
