// The online table: set-up, seats and badges, the ready panel, the game start, leaving the
// table and the scene's exit.
#include "online/OnlineZeltoGameScene.h"

#include <algorithm>
#include <any>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "core/UserDataManager.h"
#include "net/GameServerProxy.h"
#include "net/Room.h"
#include "online/FreeshLayer.h"
#include "online/OnlineTableExtras.h"
#include "online/TablePlayerDetails.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/Scheduler.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/SpriteFrameCache.h"
#include "platform/plugins/Analytics.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/CheckBox.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoMoveReplayer.h"
#include "rules/ZeltoTableSeats.h"
#include "table/DroppingCards.h"
#include "table/HandSolutionPreview.h"
#include "table/JokerPositionSelector.h"
#include "table/ScoreLayer.h"
#include "ui/CardSuitHolder.h"
#include "ui/ConnectToServerLayer.h"
#include "ui/GameLayout.h"
#include "ui/OnlineTableArgs.h"
#include "ui/PlayerIcon.h"
#include "ui/SceneFactories.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

// Registers the way from a scene name to this table. The pointer form of any_cast gives null
// instead of throwing when the arguments are of another type, so wrong arguments and a missing
// state or room end in the same log line and a null scene.
void OnlineZeltoGameScene::install() {
    SceneFactories::install(SceneNames::OnlineTable, [](const std::any& args) -> Scene* {
        const auto* table = std::any_cast<OnlineTableArgs>(&args);
        if (!table || !table->state || !table->room) {
            logError("online table: no game state and table given");
            return nullptr;
        }
        return createScene(table->state, table->room);
    });
}

Scene* OnlineZeltoGameScene::createScene(std::shared_ptr<ZeltoGameState> state, std::shared_ptr<Room> room) {
    auto* scene = Scene::create();
    // If the table cannot be made, the caller gets a scene with nothing in it, not null.
    if (auto* table = createAutoreleased<OnlineZeltoGameScene>(std::move(state), std::move(room)))
        scene->addChild(table);
    return scene;
}

OnlineZeltoGameScene::OnlineZeltoGameScene() = default;

// Both calls drop what is registered under this table's address. onExit clears the listeners too,
// but they are taken in init, so a table that is destroyed without having been shown relies on
// this.
OnlineZeltoGameScene::~OnlineZeltoGameScene() {
    Scheduler::getInstance().withdraw(this);
    GameServerProxy::getInstance()->clearListenersOf(this);
}

// Seconds for a throw and for a draw by the room's speed: 1 gives 75 and 25, 2 gives 60 and 20, 3
// gives 45 and 15. Any other value is treated like 3.
void OnlineZeltoGameScene::turnLengths(int speed, int& throwSecs, int& drawSecs) {
    if (speed >= 1 && speed <= 3) {
        throwSecs = 75 - 15 * (speed - 1);
        drawSecs = 25 - 5 * (speed - 1);
    } else {
        throwSecs = 45;
        drawSecs = 15;
    }
}

void OnlineZeltoGameScene::send(MessageTypes type, const std::string& data) {
    GameServerProxy::getInstance()->sendMessage(type, roomId, data);
}

void OnlineZeltoGameScene::post(std::function<void()> task) {
    // The table's own: it runs only while the table lives, and leaving withdraws it.
    Scheduler::getInstance().runOnEngineThread(plat::owned<>(this, std::move(task)));
}

// ---------------------------------------------------------------------------------------------
// init

bool OnlineZeltoGameScene::init(std::shared_ptr<ZeltoGameState> state, std::shared_ptr<Room> theRoom) {
    // Nothing has been taken or registered yet, so a refusal here needs no undoing.
    if (!state || !theRoom) return false;
    analyticsPlugin().logScreen("OnlineZeltoGameScene", "zelto");

    room = std::move(theRoom);
    roomId = room->Id;
    const std::string me = ApplicationContext::CurrentUser->Username;
    // The offset turns the server's seat numbers into local ones, and the badges, the chat places
    // and the starter all go through it. It must be known before setGameState, which fills the
    // badges.
    seatOffset = ZeltoTableSeats::seatOffset(room->Players, me);
    turnLengths(room->Speed, throwSeconds, drawSeconds);
    // The room's seed replaces whatever the state came with. This has to happen before
    // setGameState, which seeds the game from it, and startGame derives the starter from the same
    // value.
    state->seed = static_cast<unsigned int>(room->Seed);
    state->offline = false;
    LanguageManager* texts = LanguageManager::getInstance();

    // The connection dialog, shown when the connection is lost; at z 200 with the table menu
    // and the details card, under both (added first).
    connectionDialog_ = ConnectToServerLayer::create();
    connectionDialog_->setVisible(false);
    // After a reconnection the client joins the first lobby it knows again; with no lobby known
    // nothing is sent. The callback holds nothing of this table.
    connectionDialog_->connectedCallback = [] {
        GameServerProxy* proxy = GameServerProxy::getInstance();
        if (!proxy->lobbies.empty()) proxy->sendMessage(MessageTypes::JoinLobby, proxy->lobbies.front().Id, "");
    };
    addChild(connectionDialog_, 200);

    TableSpec spec;
    spec.quitTitle = texts->getStringForKey("btn_quit_table");
    // While the room still waits for players the discard pile stays hidden; startGame shows it.
    spec.discardPileShown = !room->IsOpen;
    spec.deckIsHome = false;
    spec.buttonsShown = false;
    spec.input = inputHooks();
    if (!buildTable(state, spec)) return false;

    countdownLabel = UICommonUtil::createLabel("", "subtitle", UICommonUtil::fontSize("subtitle", 2));
    countdownLabel->setPosition(185, 128);
    countdownLabel->setVisible(false);
    addChild(countdownLabel, 120);

    takeSlots();

    // Takes the server's moves and holds those the engine is not ready for; the pump scheduled at
    // the end of init feeds them in. The listener below reports what becomes of them.
    replayer = std::make_unique<ZeltoMoveReplayer>(me);
    ZeltoMoveReplayer::Listener l;
    // The redeal layer exists only from startGame on, so votes that come earlier have nowhere to
    // go and are dropped.
    l.votes = [this](const std::map<std::string, bool>& votes) {
        if (redealLayer) redealLayer->updateDescisions(votes);
    };
    l.serverTakesLocalTurn = [this] { onServerMoveTaken(); };
    l.serverMoveReplayed = [this] { onServerMoveReplayed(); };
    l.serverMoveRefused = [this] {
        // The local user's own draw or throw crossed the server's move for this seat: the
        // engines differ now, so the table loads the server's state.
        plat::log("OnlineZeltoGameScene: the server's move for the local seat was refused: reloading");
        requestGameState();
    };
    replayer->setListener(l);

    // From here on the game state, the dispatcher and the badges exist; the steps below, the early
    // preparation for a running game among them, need all three.
    setGameState(state);
    initCustomEvents();

    waitingLabel = UICommonUtil::createLabel(
        texts->getStringForKey("label_waiting_turn"), "main", UICommonUtil::fontSize("main", 1));
    waitingLabel->setNormalizedPosition(Vec2(0.5f, 0.4f));
    waitingLabel->setVisible(false);
    addChild(waitingLabel, 120);

    if (!room->IsOpen) {
        // A game under way: a rejoin or a late entry. The state first.
        prepareIconsForStart();
        // Set at once, not with the delayed request: until the state is there, startGame ignores a
        // game start, which would otherwise begin a new game over the running one and charge the
        // entry fee.
        waitingForState = true;
        // Asks for the state one second later and shows the waiting label at the same moment.
        scheduleOnce(
            [this](float) {
                showWaitingLabel();
                send(MessageTypes::GetGameState, "");
            },
            1, "delayed_loading_state");
    }

    // Every frame: held moves the engine can now take (after a continuation, a deal, a load).
    schedule([this](float) { replayer->pump(); }, 0, "pump_moves");

    // The chat, the player details card, the invitations and the friend notices.
    OnlineTableExtras::attach(*this);
    return true;
}

// Connects the touch input to the online versions of drawing and throwing.
TableTouchInput::Hooks OnlineZeltoGameScene::inputHooks() {
    TableTouchInput::Hooks hooks;
    hooks.take = [this](int source) { drawLocalCard(source); };
    hooks.throwCard = [this](Card* card) { throwLocalCard(card); };
    // A run that holds an ace can grow at one end only: the rules engine gives the joker its place.
    hooks.jokerChooses = [](const PlacableCardModel&, const CardSuit& run) {
        for (const Card* c : run.cards)
            if (c && !c->isJoker() && c->cardValue == CardValue::Ace) return false;
        return true;
    };
    hooks.penaltyAlert = LanguageManager::getInstance()->getStringForKey("label_penalty_turn");
    hooks.tapWindowFixed = true;
    return hooks;
}

void OnlineZeltoGameScene::btnAssistCallback() { toggleHandSolution(BotPlayerLevel::Hard, false); }

// Each slot is set together with this table as its owner, which is what lets clearListenersOf
// remove them all by one pointer in onExit and in the destructor.
void OnlineZeltoGameScene::takeSlots() {
    GameServerProxy* proxy = GameServerProxy::getInstance();
    proxy->connectionStateCallback.set(this,
        [](OnlineZeltoGameScene& table, ProxyConnectionState s) { table.onConnectionState(static_cast<int>(s)); });
    proxy->serverMessageCallback.set(this, &OnlineZeltoGameScene::onServerMessageReceived);
    proxy->lobbyActionDoneCallback.set(this, &OnlineZeltoGameScene::onLobbyActionDone);
    proxy->lobbyActionFailedCallback.set(this, &OnlineZeltoGameScene::onServerRequestFailed);
}

// Makes the state the current game: its cost comes from the room and is what startGame later
// charges. The badges come last because their number is read from gameState.
void OnlineZeltoGameScene::setGameState(std::shared_ptr<ZeltoGameState> state) {
    gameState = state;
    state->round = -1;
    state->cost = room->Cost;
    ZeltoEventsDispatcher* dispatcher = ZeltoEventsDispatcher::getInstance();
    // The local player's moves go out with this table's own id, whatever the client's current
    // room says in the middle of a reconnection.
    const std::string id = roomId;
    // The sender is in place before the dispatcher starts, so no move of this game can go out
    // through an earlier one. onExit takes it away again.
    dispatcher->setMessageSender([id](const std::string& data) {
        GameServerProxy::getInstance()->sendMessage(MessageTypes::GameActionMessage, id, data);
    });
    dispatcher->start();
    takeNewGame(state);
    const uint32_t seed = ZeltoGameManager::seedGenerator(state->seed);
    if (state->seed == 0) plat::log("OnlineZeltoGameScene: the table's seed is 0: the clock seeds the game (%u)", seed);
    initPlayerIcons();
}

// ---------------------------------------------------------------------------------------------
// Seats and badges

Vec2 OnlineZeltoGameScene::getIconPosition(int slot, bool centred, float scale) const {
    // Slots run from the local player at the bottom (0) over right (1) and top (2) to left (3).
    // Centred places are for the wait before the game, the others leave the middle of each side to
    // the cards. At scale 1.2 a badge counts as 192 x 180, so centred slot 0 sits at height 2 *
    // 180 / 3 + 15 = 135. An unknown slot gives the origin.
    const float W = visibleSize.width, H = visibleSize.height;
    const Size b(160 * scale, 150 * scale);
    if (centred) {
        switch (slot) {
            case 0: return Vec2(W / 2, 2 * b.height / 3 + 15);
            case 1: return Vec2(W - 15 - b.width / 2, H / 2);
            case 2: return Vec2(W / 2, H - (b.height / 3 + 15));
            case 3: return Vec2(b.width / 2 + 15, H / 2);
            default: return Vec2();
        }
    }
    switch (slot) {
        case 0: return Vec2(180, b.height / 3 + 15);
        case 1: return Vec2(W - 15 - b.width / 3, H / 2 + 210);
        case 2: return Vec2(W / 2 + 210, H - (b.height / 3 + 15));
        case 3: return Vec2(b.width / 3 + 15, H / 2 + 210);
        default: return Vec2();
    }
}

void OnlineZeltoGameScene::initPlayerIcons() {
    // Old badges leave the scene before the vector is emptied, as the vector is the way to reach
    // them.
    for (PlayerIcon* icon : playerIcons) icon->removeFromParentAndCleanup(true);
    playerIcons.clear();
    const int n = gameState->nbPlayers;
    int slot = 0;
    for (int i = 0; i < n; ++i) {
        auto* icon = PlayerIcon::create(i);
        if (!icon) break; // the seats from there on go without a badge
        icon->enableTimer(true);
        icon->setScale(1.2f);
        icon->setPosition(getIconPosition(slot, true, 1.2f));
        // The details card is looked up at the click, not now: it is attached only at the end of
        // init, after these badges are made.
        icon->onAvatarClicked = [this](std::string userId, std::string) {
            if (TablePlayerDetails* details = OnlineTableExtras::detailsOf(*this)) details->onBadgeClicked(userId);
        };
        tableLayer->addChild(icon, 5);
        playerIcons.push_back(icon);
        // Two players sit opposite each other, in slots 0 and 2; three use 0, 1, 2 and four use 0
        // to 3. The index in playerIcons stays the local player number, not the slot.
        slot += n == 2 ? 2 : 1;
    }

    const float W = visibleSize.width;
    readyPanel = Layer::create();
    // Half the panel's width of 550 to the left of the middle centres it.
    readyPanel->setPosition(W / 2 - 275, 220);
    auto* frame = DrawNode::create();
    UICommonUtil::drawRoundedRect(
        frame, Vec2(0, 0), Vec2(550, 150), 12, 50, Color4F(Color4B(10, 10, 10, 150)), 1, Color4F(0, 0, 0, 1));
    readyPanel->addChild(frame);
    auto* caption = UICommonUtil::createLabel(LanguageManager::getInstance()->getStringForKey("label_are_you_ready"),
        "main", UICommonUtil::fontSize("main", 1));
    caption->setDimensions(540, 65);
    caption->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    caption->setOverflow(LabelOverflow::Shrink);
    caption->setAnchorPoint(Vec2(0.5f, 0.5f));
    caption->setPosition(275, 110);
    readyPanel->addChild(caption);
    readyBox = ui::CheckBox::create("controls/check_box_normal.png", "controls/check_box_normal_press.png",
        "controls/check_box_active.png", "controls/check_box_normal_disable.png",
        "controls/check_box_active_disable.png");
    readyBox->setAnchorPoint(Vec2(0.5f, 0.5f));
    readyBox->setPosition(Vec2(275, 50));
    readyBox->setScale(2);
    readyBox->addEventListener(
        [this](Ref*, ui::CheckBox::EventType type) { onReadyChanged(type == ui::CheckBox::EventType::Selected); });
    readyPanel->addChild(readyBox);
    tableLayer->addChild(readyPanel, 6);
    refreshReadyPanel();
    refreshPlayerIcons();
}

// Shows the question only while the room is open, the game has not started and enough seats are
// taken. It must be called again whenever one of these changes.
void OnlineZeltoGameScene::refreshReadyPanel() {
    if (readyPanel)
        readyPanel->setVisible(
            room && room->IsOpen && !started && static_cast<int>(room->Players.size()) >= kMinReadyPlayers);
}

// Only tells the server. The check mark on the badge follows IsReady in the room's data, through
// refreshPlayerIcons, and not this box.
void OnlineZeltoGameScene::onReadyChanged(bool checked) {
    UICommonUtil::playClick();
    send(MessageTypes::PlayerReady, checked ? "true" : "false");
}

// Maps each seated user's name to the local player index, 0 being the bottom of the screen. Users
// whose seat has no local index are left out, and without a room the map is empty.
std::map<std::string, int> OnlineZeltoGameScene::usersPosition() const {
    std::map<std::string, int> positions;
    if (!room) return positions;
    const int n = gameState ? gameState->nbPlayers : 0;
    for (const auto& [seat, user] : room->Players) {
        const int i = ZeltoTableSeats::localIndex(seat, seatOffset, n);
        if (i >= 0) positions[user.Username] = i;
    }
    return positions;
}

// Copies the room's users onto the badges. Only taken seats are visited, so the badge of a free
// seat is not touched here.
void OnlineZeltoGameScene::refreshPlayerIcons() {
    if (!room) return;
    const int n = gameState->nbPlayers;
    for (const auto& [seat, user] : room->Players) {
        const int i = ZeltoTableSeats::localIndex(seat, seatOffset, n);
        // A seat can fall outside either because it has no local index or because fewer badges
        // than players were made; both would read past the vector.
        if (i < 0 || i >= static_cast<int>(playerIcons.size())) {
            plat::log("OnlineZeltoGameScene: seat %d lies outside the table of %d: skipped", seat, n);
            continue;
        }
        PlayerIcon* icon = playerIcons[static_cast<size_t>(i)];
        icon->setPlayer(user.Username, textorder::shown(user.DisplayName), user.AvatarUrl);
        if (icon->checkBadge) icon->checkBadge->setVisible(!started && user.IsReady);
    }
    // Told last, when the badges already show the new users. Until attach has hooked in, this may
    // be empty.
    if (observer.roomChanged) observer.roomChanged();
}

// Turns the waiting table into a playing one: players get their names and kinds, badges shrink and
// move aside. It runs from startGame, and from init when the game is already under way.
void OnlineZeltoGameScene::prepareIconsForStart() {
    if (readyPanel) readyPanel->setVisible(false);
    const int n = gameState->nbPlayers;
    const std::string me = ApplicationContext::CurrentUser->Username;
    // Names and kinds from the room: player 0 is the Human only under the current user's name;
    // every other seat, a free one ("bot_" + seat) included, is played by the server.
    ZeltoTableSeats::applySeats(room->Players, seatOffset, me);
    for (const auto& [id, p] : players) {
        if (id < 0 || id >= static_cast<int>(playerIcons.size())) continue;
        PlayerIcon* icon = playerIcons[static_cast<size_t>(id)];
        if (icon->checkBadge) icon->checkBadge->setVisible(false);
        p->level = static_cast<BotPlayerLevel>(gameState->level);
        // Every seat's cards but the local player's lie face down.
        p->hideCards = !(id == 0 && p->type == PlayerType::Human);
        // A badge with a user id belongs to a seated user, and the player takes over its displayed
        // name. Otherwise the names go the other way, from the player to the badge, with a bot
        // picture.
        if (!icon->userId.empty()) {
            p->name = icon->displayName;
        } else {
            icon->setPlayer(p->userName, p->name, "");
            icon->setBotAvatar(p->level);
        }
        if (icon->nameLabel) icon->nameLabel->setVisible(false);
        const float bw = 160 * 0.9f, bh = 150 * 0.9f;
        const float W = visibleSize.width, H = visibleSize.height;
        // With two players, player 1 belongs at the top and so gets place 2; otherwise place and
        // id agree. The places match the uncentred ones of getIconPosition at scale 0.9, for
        // example (180, 135 / 3 + 15) = (180, 60) for the local player, so the two should be
        // changed together.
        const int k = n == 2 ? 2 * id : id;
        Vec2 at;
        switch (k) {
            case 0: at = Vec2(180, bh / 3 + 15); break;
            case 1: at = Vec2(W - 15 - bw / 3, H / 2 + 210); break;
            case 2: at = Vec2(W / 2 + 210, H - (bh / 3 + 15)); break;
            default: at = Vec2(bw / 3 + 15, H / 2 + 210); break;
        }
        // An earlier move still running would pull the badge towards another place at the same
        // time.
        icon->stopAllActions();
        icon->runAction(Spawn::create(ScaleTo::create(0.4f, 0.9f), MoveTo::create(0.4f, at)));
    }
}

void OnlineZeltoGameScene::startGame() {
    // This guard makes the whole method run once per game, which matters most for the entry fee
    // further down.
    if (started || waitingForState) {
        plat::log("OnlineZeltoGameScene: a game start ignored (%s)",
            started ? "the game runs already" : "waiting for the state");
        return;
    }
    // Set before the rest, as the badge and panel refreshes read it to hide the ready marks.
    started = true;
    if (discardPileHolder) discardPileHolder->setVisible(true);
    // The local copy of the room is closed at once; the ready panel and the invitations both test
    // this flag.
    room->IsOpen = false;
    auto& invitations = GameServerProxy::getInstance()->invitations;
    // The table has begun, so an invitation to this same room is no longer offered.
    invitations.erase(
        std::remove_if(invitations.begin(), invitations.end(), [this](const Room& r) { return r.Id == roomId; }),
        invitations.end());
    prepareIconsForStart();

    const int n = gameState->nbPlayers;
    // A negative result means the seed decides nothing and the starter stays. The log line names
    // the server's seat: seed 10 with four players gives 10 % 4 = 2. The starter itself is a local
    // number, which is why the seat offset goes in.
    const int starter = ZeltoTableSeats::starterFor(gameState->seed, n, seatOffset);
    if (starter >= 0) {
        plat::log("_gameState->Seed %u ==>dealer=%d", gameState->seed,
            static_cast<int>(gameState->seed % static_cast<uint32_t>(n)));
        gameState->starterId = starter;
    } else {
        plat::log("OnlineZeltoGameScene: the table's seed is 0: the starter is left as it is");
    }
    buttonsLayer->setVisible(true);
    prepareTurnPointers();

    // Only the client whose user sits in seat 0 logs the event, so a table counts once and not
    // once per player.
    auto first = room->Players.find(0);
    if (first != room->Players.end() && localPlayer && first->second.Username == localPlayer->userName)
        analyticsPlugin().logEvent("online_zelto_started",
            {{"players", std::to_string(room->Players.size())}, {"cost", std::to_string(room->Cost)}});

    // The entry fee, once per game (a second game start is ignored above).
    const int cost = gameState->cost;
    // The animation shows only if the amount was changed. The total is read after the deduction,
    // so the cost is added back to give the starting figure: 400 left after a fee of 100 passes
    // 500 and -100.
    if (UserDataManager::getInstance()->updateAmountBy("coin", -cost, false, ""))
        UICommonUtil::ShowCoinsWon(cost + ApplicationContext::Wallet.getTotalCoins(), -cost);

    // A layer from before is taken out first, so that votes reach a single, fresh one.
    if (redealLayer) redealLayer->removeFromParentAndCleanup(true);
    redealLayer = FreeshLayer::create();
    redealLayer->roomId = roomId;
    addChild(redealLayer, 50);
    initAutoPlayingLayer();

    const int local = localPlayer ? localPlayer->id : 0;
    // The first game event waits two seconds, by which time the badges have finished their 0.4
    // second move. The id is copied, so the callback does not need the player object.
    scheduleOnce(
        [local](float) {
            ZeltoEventsDispatcher::getInstance()->processActions(new ZeltoActionData(ZeltoEvent::GameStarted, local));
        },
        2, "delayed_start");
}

void OnlineZeltoGameScene::stopGame() {
    // The dispatcher stops before the game is cleared, so it does not go on working with players
    // and cards that are being removed. leaveForLobby keeps the same order.
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    clearGame();
}

// ---------------------------------------------------------------------------------------------
// Buttons and meld holders

void OnlineZeltoGameScene::buildSuitHolders() {
    // Rebuilds the shown melds from those the rules engine has on the table. The old holders go
    // first, otherwise every meld would appear twice.
    discardMeldHolders();
    for (const auto& [id, p] : players) {
        std::vector<CardSuit*> owned;
        // The length of each meld goes into the choice of the spots, so counts must stay in the
        // same order as owned.
        std::vector<int> counts;
        {
            auto lock = gameManager->lock();
            for (CardSuit* meld : gameManager->tableMelds)
                if (meld && meld->ownerId == id) {
                    owned.push_back(meld);
                    counts.push_back(static_cast<int>(meld->cards.size()));
                }
        }
        if (owned.empty()) continue;
        const std::vector<Vec2> spots = layout->prepareSpots(p, meldHolders, counts);
        // Stops at the shorter of the two lists, so a meld for which no spot was found gets no
        // holder.
        for (size_t i = 0; i < owned.size() && i < spots.size(); ++i) {
            // The holder gets a separate suit with the same id, owner and cards, marked as for
            // show only; the engine's own meld is not handed to it. The cards themselves are
            // shared by both.
            auto* shown = new CardSuit();
            shown->showsOnly = true;
            shown->id = owned[i]->id;
            shown->ownerId = owned[i]->ownerId;
            shown->cardLimit = 5;
            shown->cards = owned[i]->cards;
            shown->lock(true);
            const size_t at = addMeldHolder(shown, p, spots[i]);
            CardSuitHolder* holder = meldHolders[at];
            const float scale = 0.6f * layout->scale;
            int j = 0;
            for (Card* card : owned[i]->cards) {
                card->hide(false);
                if (Sprite* sprite = card->getSprite()) {
                    // Rising z order lets each card overlap the one before it, in the order of the
                    // meld.
                    sprite->setLocalZOrder(j);
                    sprite->setScale(scale);
                    sprite->setRotation(0);
                }
                card->updatePosition(holder->position.x, holder->position.y, true);
                ++j;
            }
            holder->refreshCards();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// What differs from the offline table

bool OnlineZeltoGameScene::mayTakeTouches() const { return !(localPlayer && localPlayer->autoPlay); }

bool OnlineZeltoGameScene::handFaceDown(const ZeltoPlayer* player) const {
    // Any player but the local one is face down whatever hideCards says; the flag can only add the
    // local hand to that.
    return player && (player->hideCards || player->id != 0);
}

bool OnlineZeltoGameScene::replaysMove(const ZeltoCustomEventData& event) const {
    // Besides what the base class replays, a move for the local seat that came from the server is
    // replayed too, as the user did not make it by touch.
    return CardTable::replaysMove(event) || (event.player && event.player->id == 0 && event.fromServer);
}

bool OnlineZeltoGameScene::vibratesFor(const ZeltoPlayer* player) const {
    // Compares user names and not the id: player 0 need not be the current user.
    return player && player->userName == ApplicationContext::CurrentUser->Username;
}

// ---------------------------------------------------------------------------------------------
// Leaving

void OnlineZeltoGameScene::leaveAfter(float seconds) {
    // The server is told only while there is a connection, but the way to the lobby is scheduled
    // in either case, so a lost connection cannot hold the user at the table.
    if (GameServerProxy::getInstance()->getConnectionState() == ProxyConnectionState::Connected)
        send(MessageTypes::LeaveRoom, "");
    scheduleOnce([this](float) { leaveForLobby(); }, seconds, "leave_room");
}

void OnlineZeltoGameScene::leaveForLobby() {
    // 37 and "leave_room" (and a refused leave) all lead here: the way out runs once.
    if (leaving) return;
    // Set before anything else is called, so that a call coming back in during the clean-up ends
    // at the test above.
    leaving = true;
    // The observer hears of it while the table, its children and its game are still whole.
    if (observer.leaving) observer.leaving();
    RefPtr<OnlineZeltoGameScene> keep(this); // lives to the end of this handler
    if (touchListener) Director::getInstance().getEventDispatcher().removeEventListener(touchListener.get());
    // Emptied so that onExit, which makes the same test, does not remove the listener a second
    // time.
    touchListener.reset();
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    clearGame();
    // Moves still held are thrown away, since the game they belong to has just been cleared.
    replayer->clear("the table leaves");
    // Ends the pump and any delayed step, such as the delayed start or a second "leave_room".
    // Tasks given to post are held elsewhere and are withdrawn by the next line.
    unscheduleAllCallbacks();
    Scheduler::getInstance().withdraw(this);
    removeAllChildren();
    // This may give up the parent's hold on the table; the reference in keep is what allows the
    // rest of the method to run.
    removeFromParentAndCleanup(true);
    SceneFactories::replaceScene(SceneNames::Lobby);
}

// Also covers a scene that is replaced without leaveForLobby: touches, proxy listeners and the
// move sender are all released here.
void OnlineZeltoGameScene::onExit() {
    plat::log("OnlineZeltoGameScene::onExit");
    exited_ = true;
    forgetListeners();
    if (touchListener) Director::getInstance().getEventDispatcher().removeEventListener(touchListener.get());
    Layer::onExit();
    GameServerProxy::getInstance()->clearListenersOf(this);
    // The sender carries this table's room id, and would go on sending moves to that room if it
    // stayed.
    ZeltoEventsDispatcher::getInstance()->setMessageSender(nullptr);
}

// Handlers are added to a list for each type, so several parts can listen to one message without
// replacing each other. There is no way to take one out here, so whatever a handler captures must
// stay valid as long as the table may call it.
void OnlineZeltoGameScene::addMessageHandler(MessageTypes type, MessageHandler handler) {
    messageHandlers_[toInt(type)].push_back(std::move(handler));
}

// Kept apart from the message handlers: the same type added here is not found there, and the
// handler gets an id and a payload instead of the message.
void OnlineZeltoGameScene::addLobbyActionHandler(MessageTypes type, LobbyActionHandler handler) {
    lobbyHandlers_[toInt(type)].push_back(std::move(handler));
}
