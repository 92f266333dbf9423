// The game-server client's message handling, whole: the input is a sequence of frames (split
// at the record-separator byte 0x1E) fed to the dispatch one after the other. The listeners
// check that a payload comes only with the kinds that document one, and of the documented
// record, that the server-message listener sees only kinds the client does not handle itself,
// and one of them resets the client from inside a reply (which one: the first input byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/GenericRequestData.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

namespace {

volatile size_t sink = 0;

void touch(const std::string& s) { sink = sink + s.size(); }
void touch(const User& u) {
    touch(u.Username);
    touch(u.DisplayName);
    touch(u.AvatarUrl);
}
void touch(const Room& r) {
    touch(r.Id);
    for (const auto& [seat, u] : r.Players) {
        sink = sink + size_t(seat);
        touch(u);
    }
}

// The kinds the client handles itself; everything else goes to the server-message listener.
bool handledByTheClient(int type) {
    switch (type) {
        case 2:
        case 11:
        case 12:
        case 21:
        case 22:
        case 25:
        case 27:
        case 31:
        case 32:
        case 34:
        case 35:
        case 37:
        case 38:
        case 41:
        case 43:
        case 45:
        case 46:
        case 47:
        case 48:
        case 55:
        case 61: return true;
        default: return false;
    }
}

// The record of kind K, which must be there.
template <MessageTypes K> const PayloadType<K>& record(const MessagePayload& payload) {
    const PayloadType<K>* found = payload.get<K>();
    if (!found) std::abort();
    return *found;
}

void checkPayload(int type, const MessagePayload& payload) {
    switch (type) {
        case 22:
            for (const User& u : record<MessageTypes::JoinLobbyNotification>(payload)) touch(u);
            return;
        case 25:
            for (const User& u : record<MessageTypes::LeaveLobbyNotification>(payload)) touch(u);
            return;
        case 35: touch(record<MessageTypes::JoinRoomNotification>(payload)); return;
        case 38: touch(record<MessageTypes::LeaveRoomNotification>(payload)); return;
        case 61: touch(record<MessageTypes::PlayerReadyNotification>(payload)); return;
        case 41:
            for (const Room& r : record<MessageTypes::SearchRoomsResponse>(payload)) touch(r);
            return;
        case 43: touch(record<MessageTypes::RoomInvitation>(payload)); return;
        case 55:
            for (const auto& [k, v] : record<MessageTypes::RewardNotification>(payload).Items) {
                touch(k);
                touch(v);
            }
            return;
        default:
            if (!payload.empty()) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        plat::setLogEcho(false);
        GameServerProxy::showAlert = [](const std::string& text, int) { touch(text); };
        GameServerProxy::showMascotNotice = [](const std::string& text) { touch(text); };
        return true;
    }();
    (void)once;
    if (size == 0) return 0;
    ApplicationContext::CurrentUser = std::make_unique<User>();
    ApplicationContext::CurrentUser->Username = "me";
    ApplicationContext::OnlineState = OnlineContext();
    ApplicationContext::Wallet.amounts.clear();
    ApplicationContext::Stats = StatsContext();

    GameServerProxy client;
    const int resetAt = data[0] % 8; // 0: never
    int replies = 0;
    auto maybeReset = [&] {
        if (++replies == resetAt) client.reset();
    };
    client.lobbyActionDoneCallback = [&](MessageTypes type, const std::string& id, const MessagePayload& payload) {
        touch(id);
        checkPayload(toInt(type), payload);
        maybeReset();
    };
    client.lobbyActionFailedCallback = [&](MessageTypes, const std::string& text, const MessagePayload& payload) {
        touch(text);
        if (!payload.empty()) std::abort();
        maybeReset();
    };
    client.serverMessageCallback = [&](WSMessage* message) {
        if (!message || handledByTheClient(message->MessageType) || !message->Token.empty()) std::abort();
        touch(message->Data);
        maybeReset();
    };
    client.joinServerCallback = [&](JoinServerResponseData reply) {
        for (const Lobby& l : reply.Lobbies) touch(l.Id);
        maybeReset();
    };
    client.connectionStateCallback = [&](ProxyConnectionState) {};

    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\x1e', start);
        if (end == std::string::npos) end = text.size();
        client.processMessage(text.substr(start, end - start));
        start = end + 1;
    }
    plat::Scheduler::getInstance().runQueuedFunctions();
    if (client.participants.size() > GameServerProxy::kMaxParticipants) std::abort();
    return 0;
}
