#pragma once
// The online table: one room of the game server. Every client at the table runs the same rules
// engine on the room's seed; the local player's moves are sent by the dispatcher, the other
// players' moves arrive as game-action messages and are replayed through ZeltoMoveReplayer
// (held in arrival order until the engine can take them), and a table opened on a game under
// way loads the server's state picture (ZeltoStateRestore, then the screen).
//
// Where things live:
//   CardTable                         the event queue, the animations, the fans, the pointers
//   OnlineZeltoGameScene.cpp          set-up, seats and badges, the ready panel, game start,
//                                     leaving the table, exit, the factory
//   OnlineZeltoGameSceneMessages.cpp  the game server's messages, the replay and the reload
//   OnlineZeltoGameSceneRounds.cpp    game events, the deal, the clocks, auto-play, the round
//                                     and game ends, the end-of-game panel and the table menu
//   FreeshLayer                       the redeal vote
//
// The table's other panels (the chat, the player details, the invitations and the friend
// notices) are built by OnlineTableExtras at the end of the set-up and hook into the table's
// messages through the handlers and the observer below.
//
// Ownership: as CardTable's; the room is shared with the game-server client (which replaces
// its current room on a reset: the table re-points its own on a join-room reply). Engine
// thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/MessagePayload.h"
#include "net/MessageTypes.h"
#include "table/CardTable.h"

namespace plat {
class Label;
class Layer;
class LayerColor;
class Scene;
namespace ui {
class Button;
class CheckBox;
} // namespace ui
} // namespace plat

class Card;
class CardSuit;
class ConnectToServerLayer;
class FreeshLayer;
class PlayerIcon;
class Room;
class ZeltoMoveReplayer;
class ZeltoPlayer;
struct ServerZeltoGameState;
class WSMessage;
struct ZeltoMessageData;

class OnlineZeltoGameScene : public CardTable {
public:
    // Installs the factory of SceneNames::OnlineTable (arguments: OnlineTableArgs).
    static void install();
    // A new scene holding a table set up for the room; the scene holds no table when the set-up
    // fails.
    static plat::Scene* createScene(std::shared_ptr<ZeltoGameState> state, std::shared_ptr<Room> room);

    OnlineZeltoGameScene();
    ~OnlineZeltoGameScene() override;
    void onExit() override;
    virtual bool init(std::shared_ptr<ZeltoGameState> state, std::shared_ptr<Room> room);

    // ---- fields -------------------------------------------------------------------------------
    std::shared_ptr<Room> room; // shared with the game-server client; re-pointed on 34
    std::string roomId; // every message of the table carries it
    int seatOffset = 0;
    int throwSeconds = 45;
    int drawSeconds = 15;
    bool waitingForState = false;
    int rewardCoins = 0;
    int rewardXp = 0;
    bool chatOn = false;
    bool started = false; // the game start (62) was taken
    bool leaving = false; // the way back to the lobby has begun (runs once)
    std::vector<PlayerIcon*> playerIcons;
    FreeshLayer* redealLayer = nullptr;
    plat::Label* waitingLabel = nullptr;
    plat::Label* countdownLabel = nullptr;
    int countdown = 0;
    plat::Layer* readyPanel = nullptr;
    plat::ui::CheckBox* readyBox = nullptr;
    plat::LayerColor* playerDetailsLayer = nullptr; // the player details card (OnlineTableExtras)
    std::unique_ptr<ZeltoMoveReplayer> replayer;

    // ---- set-up, seats and the game start (OnlineZeltoGameScene.cpp) --------------------------
    void setGameState(std::shared_ptr<ZeltoGameState> state);
    void initPlayerIcons();
    void refreshPlayerIcons();
    void prepareIconsForStart();
    void startGame();
    void stopGame();
    // The badge position of a slot (centred: the waiting places, else the playing places).
    plat::Vec2 getIconPosition(int slot, bool centred, float scale) const;
    void buildSuitHolders();
    void refreshReadyPanel();
    void onReadyChanged(bool checked);
    // The way back to the lobby (runs once): game stopped, timers and tasks withdrawn, the
    // scene removed, a new lobby.
    void leaveForLobby();
    // Sends LeaveRoom when connected, then leaves after `seconds` ("leave_room").
    void leaveAfter(float seconds);

    // ---- server messages, replay and reload (OnlineZeltoGameSceneMessages.cpp) ----------------
    void onServerMessageReceived(WSMessage* message);
    void onLobbyActionDone(MessageTypes type, const std::string& id, const MessagePayload& payload);
    void onServerRequestFailed(MessageTypes type, const std::string& reference, const MessagePayload& payload);
    void onConnectionState(int state);
    void replayGameAction(const std::string& data);
    void requestGameState();
    void loadCurrentState(const ServerZeltoGameState& state);
    // The local player's throw of a hand card (the input's, by touch): only while the local
    // player is the current player and has drawn; false when refused.
    bool throwLocalCard(Card* card);
    // The local player's draw (source 2 main deck, 3 discard pile); false when refused.
    bool drawLocalCard(int source);
    // Shows the hand-solution preview of the local hand, or hides it when it shows (no control
    // of the table is bound to it).
    void btnAssistCallback();

    // ---- events, clocks, rounds and game end (OnlineZeltoGameSceneRounds.cpp) -----------------
    void initCustomEvents();
    void onGameStarted(const ZeltoCustomEventData& event);
    void onRoundStarted(const ZeltoCustomEventData& event);
    void distributeCards(std::function<void()> done);
    void startSeatClocks(int seconds);
    void stopSeatClocks();
    void updateTimer(float dt);
    void onAutoPlayOff();
    void initAutoPlayingLayer();
    void autoPlay(bool on, bool dumb);
    void finishRound(const ZeltoCustomEventData& event) override;
    void endGame(const ZeltoCustomEventData& event, bool held) override;
    void clearGame();
    void showWinnerLayer();
    void finishGame();
    void initMenu() override;
    void onHomeButton() override;
    void onQuitButton() override;

    // The turn lengths (play, draw) for a room speed: 1 to 3 give 75/25, 60/20, 45/15; any other
    // 45/15.
    static void turnLengths(int speed, int& throwSecs, int& drawSecs);

    // ---- what other code learns of the table ---------------------------------------------------
    // (tests, the test client, the chat, the details card and the invitations)
    struct Observer {
        std::function<void(bool drawPhase)> localTurn; // the local seat's clock started
        std::function<void()> stateLoaded; // a state picture was loaded
        std::function<void()> roomChanged; // seats or ready marks changed
        std::function<void()> gameOverShown; // the end-of-game panel shows
        std::function<void()> leaving; // the table leaves for the lobby
    };
    Observer observer;

    // Handlers of further server messages (the server-message slot: 42, 43, 51, ...) and lobby
    // actions (45, 46, ...): called before the table's own handling; a handler returning true
    // has taken the message and the table does nothing more with it.
    using MessageHandler = std::function<bool(WSMessage& message)>;
    using LobbyActionHandler = std::function<bool(const std::string& id, const MessagePayload& payload)>;
    void addMessageHandler(MessageTypes type, MessageHandler handler);
    void addLobbyActionHandler(MessageTypes type, LobbyActionHandler handler);

    // The room seats' user names to the local index (what the chat needs to place lines).
    std::map<std::string, int> usersPosition() const;

protected:
    bool handFaceDown(const ZeltoPlayer* player) const override;
    bool replaysMove(const ZeltoCustomEventData& event) const override;
    bool vibratesFor(const ZeltoPlayer* player) const override;
    void onDrawOrThrowShown() override;
    // Not while the local seat is on auto-play.
    bool mayTakeTouches() const override;

private:
    // The online table's moves for the touch input: the local player's own only.
    TableTouchInput::Hooks inputHooks();
    void send(MessageTypes type, const std::string& data);
    void post(std::function<void()> task);
    void showWaitingLabel();
    void takeSlots();
    void afterContinuation();
    void onServerMoveTaken();
    void onServerMoveReplayed();
    // The table's handling of the lobby actions, one per kind (OnlineZeltoGameSceneMessages.cpp).
    void onLobbyJoined(const std::string& id, const MessagePayload& payload);
    void onRoomJoined(const std::string& id, const MessagePayload& payload);
    void onPlayerJoined(const std::string& id, const MessagePayload& payload);
    void onRoomLeft(const std::string& id, const MessagePayload& payload);
    void onPlayerLeft(const std::string& id, const MessagePayload& payload);
    void onRewarded(const std::string& id, const MessagePayload& payload);
    void onPlayerReady(const std::string& id, const MessagePayload& payload);
    std::map<int, std::vector<MessageHandler>> messageHandlers_;
    std::map<int, std::vector<LobbyActionHandler>> lobbyHandlers_;
    static constexpr int kMinReadyPlayers = 1; // seated users from whom the ready panel shows
    ConnectToServerLayer* connectionDialog_ = nullptr;
    int countdownSound_ = 0; // the last seconds' sound of the local clock
    plat::LayerColor* autoPlayBanner_ = nullptr;
    plat::Label* countdownText_ = nullptr;
    bool timerTicking_ = false;
    bool playedByServer_ = false; // mirrored from the replayer for the animations
    bool exited_ = false;
};
