/*
 * Runs two loopback servers for tests, one speaking WebSocket and one plain HTTP, each with its
 * own io_context on a single thread. An accept loop builds a session per connection; pending
 * handlers keep the session alive, and it passes what it read to its server's Impl, which chooses
 * the answer. Test threads share the scripts and records with the loop under a mutex, while frames
 * they send travel through a queue to the loop's thread. Sessions hold plain references to the
 * Impl, so the loop has to be stopped and joined before the Impl is destroyed.
 */
#include "tests/support/ScriptedServers.h"

#include "tests/support/TestCertificate.h"
#include "tests/support/Wait.h"

#include "platform/JsonReader.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace testsupport {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Fractions below a millisecond are cut off: 1.25 gives 1250 and 0.0005 gives 0.
std::chrono::milliseconds ms(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

// io_context + thread + listening socket on 127.0.0.1, with optional TLS.
class ServerLoop {
public:
    // With port 0 the system picks a free port, which is read back after the bind. The socket
    // already listens when the constructor returns, so a client connecting before run waits in the
    // backlog instead of being refused.
    explicit ServerLoop(const TlsOptions& tls, uint16_t port = 0) : acceptor_(ioc_) {
        tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), port);
        acceptor_.open(ep.protocol());
        acceptor_.set_option(tcp::acceptor::reuse_address(true));
        acceptor_.bind(ep);
        acceptor_.listen();
        port_ = acceptor_.local_endpoint().port();
        if (tls.enabled) {
            // The certificate the server presents is also the one written to caFile_, so a client
            // that loads that file as its authority accepts this server under the given names.
            auto cert = TestCertificate::make(tls.names);
            ssl_.emplace(asio::ssl::context::tls_server);
            ssl_->use_certificate_chain(asio::buffer(cert.certificatePem));
            ssl_->use_private_key(asio::buffer(cert.privateKeyPem), asio::ssl::context::pem);
            caFile_ = writeTempFile("zelto-test-ca", cert.certificatePem);
        }
    }

    ~ServerLoop() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!caFile_.empty()) std::filesystem::remove(caFile_, ec);
    }

    void run() {
        // Without the work guard, run would return, and the thread end, at any moment when no
        // operation is pending.
        work_.emplace(ioc_.get_executor());
        thread_ = std::thread([this] { ioc_.run(); });
    }

    // Runs `stopAll` on the loop, then stops and joins it. Bounded: the loop is stopped even
    // when a connection would not end by itself.
    void stop(std::function<void()> stopAll) {
        // Makes a repeated stop harmless: after the first join the thread is no longer joinable.
        if (!thread_.joinable()) return;
        // Posted because the acceptor and the sessions are used on the loop's thread only. Closing
        // the acceptor completes its pending accept with an error, which ends the accept chain.
        asio::post(ioc_, [this, stopAll] {
            beast::error_code ignored;
            acceptor_.close(ignored);
            stopAll();
        });
        // With the guard gone, run returns by itself once the last handler is done; the wait below
        // then ends early instead of using its full 0.2 seconds.
        work_.reset();
        // Give the sessions a moment to finish their closing writes, then force it.
        waitUntil([this] { return ioc_.stopped(); }, 0.2, {}, std::chrono::milliseconds(2));
        ioc_.stop();
        thread_.join();
    }

    asio::io_context& ioc() { return ioc_; }
    tcp::acceptor& acceptor() { return acceptor_; }
    asio::ssl::context* ssl() { return ssl_ ? &*ssl_ : nullptr; }
    uint16_t port() const { return port_; }
    const std::string& caFile() const { return caFile_; }

private:
    // Declared first so that it is destroyed last, after the work guard and the acceptor that
    // refer to it. The hint 1 says that a single thread runs it.
    asio::io_context ioc_{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    tcp::acceptor acceptor_;
    std::optional<asio::ssl::context> ssl_;
    std::string caFile_;
    uint16_t port_ = 0;
    std::thread thread_;
};

// Only an integer MessageType is required. {"MessageType":10} gives type 10 with empty Token,
// ReferenceId and Data, while {"MessageType":"10"} gives nothing and is later listed as malformed.
// A field that is missing or not a string reads as empty.
std::optional<ServerFrame> parseEnvelope(const std::string& text) {
    rapidjson::Document doc;
    if (!plat::parseJson(text, doc) || !doc.IsObject()) return std::nullopt;
    auto type = doc.FindMember("MessageType");
    if (type == doc.MemberEnd() || !type->value.IsInt()) return std::nullopt;
    ServerFrame f;
    f.messageType = type->value.GetInt();
    auto str = [&](const char* key) -> std::string {
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd() || !it->value.IsString()) return {};
        // The explicit length keeps text after an embedded NUL.
        return std::string(it->value.GetString(), it->value.GetStringLength());
    };
    f.token = str("Token");
    f.referenceId = str("ReferenceId");
    f.data = str("Data");
    f.raw = text;
    return f;
}

// Types whose frames are passed on unchanged to the other connected clients when no drop rule,
// replier or world has dealt with them first.
const std::set<int> kRelayed = {42, 43, 45, 46, 47, 50, 51, 70};

} // namespace

// ---------------------------------------------------------------------------------------------
// Game server

class GameSessionBase : public std::enable_shared_from_this<GameSessionBase> {
public:
    // Lets the server keep plain and TLS sessions in one list. The id stays 0 until accept assigns
    // one, before start is called.
    virtual ~GameSessionBase() = default;
    virtual void start() = 0;
    virtual void send(std::string text) = 0;
    virtual void drop() = 0;
    virtual void close(int code) = 0;
    int id = 0;
};

struct ScriptedGameServer::Impl {
    Options options;
    ServerLoop loop;
    mutable std::mutex mutex;
    // Weak, so this list does not prolong a session; onDisconnected takes the entry out.
    std::vector<std::pair<ClientId, std::weak_ptr<GameSessionBase>>> sessions; // connected
    // Strong on purpose: a connection whose upgrade is left unanswered has no operation pending,
    // and this entry alone keeps it open.
    std::vector<std::shared_ptr<GameSessionBase>> pending; // before the upgrade finished
    // Entries stay after a client has gone, so targetOf still answers for it.
    std::map<ClientId, std::string> targets;
    std::vector<Request> received;
    std::vector<std::string> malformed;
    std::map<int, Replier> repliers;
    std::set<int> dropTypes;
    std::shared_ptr<World> world;
    int nextId = 1;
    int connections = 0;

    // Cues (sendTo, drop, closeClient) leave in the order they were given, whichever thread
    // gave them: a world delivering from the server's thread and a test (or a peer acting
    // through the world) on its own thread share one queue. Posting each cue by itself would
    // not keep that order: what the server's thread posts while it handles a frame runs only
    // after that handler ends, behind what other threads posted meanwhile.
    struct Cue {
        enum class Kind { Send, Drop, Close } kind;
        ClientId client;
        std::string text;
        int code = 1000;
    };
    std::mutex cueMutex;
    std::deque<Cue> cues;

    // Queues a cue and has it carried out: now on the server's thread (with everything queued
    // before it), otherwise on that thread's next turn.
    void cue(Cue c) {
        {
            std::lock_guard<std::mutex> lock(cueMutex);
            cues.push_back(std::move(c));
        }
        // Running the queue at once on the loop's thread puts a world's frames in the outbox
        // before the current handler goes on.
        if (loop.ioc().get_executor().running_in_this_thread())
            runCues();
        else
            asio::post(loop.ioc(), [this] { runCues(); });
    }
    // Server's thread only.
    void runCues() {
        for (;;) {
            Cue c;
            {
                // The lock covers only the taking of one cue. Carrying it out can end a session,
                // which tells the world, which may queue another cue and come back in here;
                // holding the mutex across that would deadlock.
                std::lock_guard<std::mutex> lock(cueMutex);
                if (cues.empty()) return;
                c = std::move(cues.front());
                cues.pop_front();
            }
            auto s = find(c.client);
            // The client left before its turn came, or has not finished its upgrade; the cue is
            // discarded.
            if (!s) continue;
            switch (c.kind) {
                case Cue::Kind::Send: s->send(std::move(c.text)); break;
                case Cue::Kind::Drop: s->drop(); break;
                case Cue::Kind::Close: s->close(c.code); break;
            }
        }
    }

    // loop reads the member options, not the moved-from parameter, which works because options is
    // declared before loop.
    explicit Impl(Options o) : options(std::move(o)), loop(options.tls, options.port) {}

    std::shared_ptr<World> currentWorld() {
        std::lock_guard<std::mutex> lock(mutex);
        return world;
    }

    void accept();
    std::shared_ptr<GameSessionBase> find(ClientId id) {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& [cid, weak] : sessions)
            if (cid == id) return weak.lock();
        return nullptr;
    }
    void onConnected(const std::shared_ptr<GameSessionBase>& s, const std::string& target) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The session moves from pending to connected before anyone is told, so a world that
            // sends from its connected callback already finds the client.
            sessions.emplace_back(s->id, s);
            targets[s->id] = target;
            pending.erase(std::remove(pending.begin(), pending.end(), s), pending.end());
        }
        // The greeting enters the outbox here, ahead of the world's callback and of any cue, as
        // those need this same thread. It is therefore the first frame a client receives.
        if (options.greet) {
            rapidjson::StringBuffer sb;
            rapidjson::Writer<rapidjson::StringBuffer> w(sb);
            w.StartObject();
            w.Key("IsSuccess");
            w.Bool(options.loginSuccess);
            if (options.loginSuccess) {
                w.Key("Token");
                w.String(options.loginToken.c_str());
            } else {
                w.Key("Error");
                w.String(options.loginError.c_str());
            }
            w.EndObject();
            s->send(envelope(2, "", sb.GetString()));
        }
        if (auto w = currentWorld()) w->connected(s->id);
    }
    void onDisconnected(const GameSessionBase* s) {
        bool wasConnected = false;
        std::shared_ptr<World> w;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto before = sessions.size();
            sessions.erase(std::remove_if(sessions.begin(), sessions.end(), [&](auto& e) { return e.first == s->id; }),
                sessions.end());
            // A connection that failed before its upgrade was only in pending. The world never
            // heard of it, so it is not told of the end either.
            wasConnected = sessions.size() != before;
            pending.erase(
                std::remove_if(pending.begin(), pending.end(), [&](auto& p) { return p.get() == s; }), pending.end());
            w = world;
        }
        // Called with the mutex released, since the world may call back into the server's methods
        // that lock it.
        if (wasConnected && w) w->disconnected(s->id);
    }
    void onFrame(const std::shared_ptr<GameSessionBase>& s, const std::string& text);
};

// One connection, plain or TLS by its stream type. Its state is touched on the loop's thread alone
// and so needs no lock. The order is handshake if TLS, upgrade request, accept, then a read chain
// and a write chain side by side until finish.
template <class Stream> class GameSession final : public GameSessionBase {
public:
    GameSession(ScriptedGameServer::Impl& server, tcp::socket socket)
        : server_(server), ws_(makeStream(std::move(socket))) {}

    void start() override {
        auto self = shared();
        ws_.read_message_max(server_.options.maxMessageSize);
        if constexpr (kSecure) {
            ws_.next_layer().async_handshake(asio::ssl::stream_base::server, [self](beast::error_code ec) {
                if (ec) return self->finish();
                self->readUpgrade();
            });
        } else {
            readUpgrade();
        }
    }

    void send(std::string text) override {
        // Text given after the end or after a close has begun is discarded silently. Otherwise it
        // is queued, because a WebSocket stream permits one write at a time.
        if (ended_ || closing_) return;
        outbox_.push_back(std::move(text));
        if (!writing_) writeNext();
    }

    void drop() override {
        // No closing handshake takes place. Closing the socket makes the pending reads and writes
        // fail, and their handlers reach finish a second time, where ended_ stops them.
        if (ended_) return;
        beast::error_code ignored;
        auto& sock = beast::get_lowest_layer(ws_).socket();
        sock.set_option(asio::socket_base::linger(true, 0), ignored); // reset, no FIN
        sock.close(ignored);
        finish();
    }

    void close(int code) override {
        if (ended_ || closing_) return;
        // From here on no new text is accepted. The session finishes whether or not the client
        // answers the close frame properly.
        closing_ = true;
        auto self = shared();
        ws_.async_close(
            websocket::close_reason(static_cast<uint16_t>(code)), [self](beast::error_code) { self->finish(); });
    }

private:
    // Decided at compile time, so the plain variant is built without the TLS calls that its stream
    // does not have.
    static constexpr bool kSecure = !std::is_same_v<Stream, websocket::stream<beast::tcp_stream>>;

    Stream makeStream(tcp::socket socket) {
        if constexpr (kSecure)
            return Stream(std::move(socket), *server_.loop.ssl());
        else
            return Stream(std::move(socket));
    }
    std::shared_ptr<GameSession> shared() { return std::static_pointer_cast<GameSession>(shared_from_this()); }

    void readUpgrade() {
        auto self = shared();
        // The upgrade request is read here rather than inside async_accept, so its target can be
        // recorded and the server can choose not to answer it.
        http::async_read(ws_.next_layer(), buffer_, request_, [self](beast::error_code ec, size_t) {
            if (ec) return self->finish();
            if (!self->server_.options.answerUpgrade) return; // hold the connection
            self->ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
            self->ws_.async_accept(self->request_, [self](beast::error_code ec) {
                if (ec) return self->finish();
                self->ws_.text(true);
                self->server_.onConnected(self, std::string(self->request_.target()));
                self->readNext();
            });
        });
    }

    void readNext() {
        auto self = shared();
        ws_.async_read(buffer_, [self](beast::error_code ec, size_t) {
            if (ec) return self->finish();
            // The message is copied out and the buffer emptied first, as the next read appends to
            // whatever is left in it.
            std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            self->server_.onFrame(self, text);
            // Handling the frame may have dropped this session. The next read starts only after
            // onFrame returns, so a client's frames are handled one by one in order.
            if (!self->ended_) self->readNext();
        });
    }

    void writeNext() {
        if (outbox_.empty() || ended_) return;
        writing_ = true;
        auto self = shared();
        // The write uses the front element's own memory, so the element stays queued until the
        // handler pops it. Adding at the back of a deque meanwhile does not move it.
        ws_.async_write(asio::buffer(outbox_.front()), [self](beast::error_code ec, size_t) {
            self->writing_ = false;
            if (!self->outbox_.empty()) self->outbox_.pop_front();
            if (ec) return self->finish();
            self->writeNext();
        });
    }

    void finish() {
        if (ended_) return;
        // Set before the server is told, so a world that answers by sending to or dropping this
        // client changes nothing.
        ended_ = true;
        server_.onDisconnected(this);
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    ScriptedGameServer::Impl& server_;
    Stream ws_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool closing_ = false;
    bool ended_ = false;
};

void ScriptedGameServer::Impl::accept() {
    // Each accept arms the next from its handler, so the chain runs until the acceptor is closed.
    loop.acceptor().async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) return; // acceptor closed
        std::shared_ptr<GameSessionBase> s;
        if (loop.ssl())
            s = std::make_shared<GameSession<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>>(
                *this, std::move(socket));
        else
            s = std::make_shared<GameSession<websocket::stream<beast::tcp_stream>>>(*this, std::move(socket));
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Ids start at 1 and are never reused, so a client that reconnects gets a new one. The
            // connection is counted here, even if its upgrade never completes.
            s->id = nextId++;
            ++connections;
            pending.push_back(s);
        }
        s->start();
        accept();
    });
}

// Answers in a fixed order: a malformed frame is only recorded, then come the drop rule, the
// replier, the world and the built-in replies, and the first that applies ends it. A type 42 frame
// with a replier registered is thus not relayed. The choice is made from copies taken under the
// lock and carried out after it is released, since sessions, repliers and worlds may lock it
// again.
void ScriptedGameServer::Impl::onFrame(const std::shared_ptr<GameSessionBase>& s, const std::string& text) {
    auto frame = parseEnvelope(text);
    Request request;
    Replier replier;
    std::shared_ptr<World> w;
    bool drop = false;
    std::vector<std::shared_ptr<GameSessionBase>> others;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!frame) {
            malformed.push_back(text);
            return;
        }
        request.client = s->id;
        request.frame = *frame;
        // Recorded before the drop rule applies, so a test can see the request that cost the
        // client its connection.
        received.push_back(request);
        drop = dropTypes.count(frame->messageType) > 0;
        auto it = repliers.find(frame->messageType);
        if (it != repliers.end()) replier = it->second;
        w = world;
        for (auto& [cid, weak] : sessions)
            if (cid != s->id)
                if (auto o = weak.lock()) others.push_back(o);
    }
    if (drop) return s->drop();
    if (replier) {
        // A replier that returns no frames swallows the request: neither the world nor the
        // built-in replies see it.
        for (auto& out : replier(request)) s->send(out);
        return;
    }
    // A world returns true for a request it has dealt with; false lets the built-in replies go on.
    if (w && w->request(request)) return;
    int type = frame->messageType;
    if (type == 10) {
        // The client's version travels in ReferenceId, and an empty acceptedVersion admits any.
        bool ok = options.acceptedVersion.empty() || options.acceptedVersion == frame->referenceId;
        // lobbiesJson and refusalCode are spliced in as they are, so the first must itself be
        // valid JSON and the second must need no escaping.
        std::string data = ok ? R"({"IsSuccess":true,"RefMessage":"","Lobbies":)" + options.lobbiesJson + "}"
                              : R"({"IsSuccess":false,"RefMessage":"","ErrorCode":")" + options.refusalCode + "\"}";
        s->send(envelope(11, "", data));
    } else if (kRelayed.count(type)) {
        // The sender gets no copy, and the others receive the original text, token included.
        for (auto& o : others) o->send(text);
    }
}

ScriptedGameServer::ScriptedGameServer() : ScriptedGameServer(Options{}) {}

ScriptedGameServer::ScriptedGameServer(Options options) : impl_(std::make_shared<Impl>(std::move(options))) {
    // The first accept is armed before the thread starts, so from then on only the loop's thread
    // handles the acceptor.
    impl_->accept();
    impl_->loop.run();
}

ScriptedGameServer::~ScriptedGameServer() { stop(); }

void ScriptedGameServer::stop() {
    Impl* impl = impl_.get();
    impl_->loop.stop([impl] {
        std::vector<std::shared_ptr<GameSessionBase>> all;
        {
            // The sessions are gathered under the lock but dropped outside it, because each drop
            // leads to onDisconnected, which takes the same mutex. Pending ones are included, as a
            // held connection would not end by itself.
            std::lock_guard<std::mutex> lock(impl->mutex);
            for (auto& [id, weak] : impl->sessions)
                if (auto s = weak.lock()) all.push_back(s);
            all.insert(all.end(), impl->pending.begin(), impl->pending.end());
        }
        for (auto& s : all) s->drop();
    });
    // By now the loop's thread is joined, or was by an earlier stop, so no handler can add to
    // pending again.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->pending.clear();
}

uint16_t ScriptedGameServer::port() const { return impl_->loop.port(); }

std::string ScriptedGameServer::url() const {
    // Ends in an empty token parameter, to which a client's token can be appended.
    return std::string(impl_->options.tls.enabled ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port())
        + "/game?token=";
}

std::string ScriptedGameServer::caFile() const { return impl_->loop.caFile(); }

std::string ScriptedGameServer::envelope(
    int type, const std::string& referenceId, const std::string& data, const std::string& token) {
    // The counterpart of parseEnvelope. Data is written as a JSON string, so JSON inside it is
    // escaped and the receiver parses twice: {"a":1} travels as "{\"a\":1}".
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    w.StartObject();
    w.Key("MessageType");
    w.Int(type);
    w.Key("Token");
    w.String(token.c_str(), static_cast<rapidjson::SizeType>(token.size()));
    w.Key("ReferenceId");
    w.String(referenceId.c_str(), static_cast<rapidjson::SizeType>(referenceId.size()));
    w.Key("Data");
    w.String(data.c_str(), static_cast<rapidjson::SizeType>(data.size()));
    w.EndObject();
    return sb.GetString();
}

void ScriptedGameServer::onRequest(int type, Replier replier) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Replaces an earlier replier for the type, and takes effect with the next frame handled, even
    // on connections already open.
    impl_->repliers[type] = std::move(replier);
}

void ScriptedGameServer::onRequest(int type, std::vector<std::string> cannedFrames) {
    // The lambda keeps its own copy of the frames and sends them all again for every request of
    // the type.
    onRequest(type, [cannedFrames](const Request&) { return cannedFrames; });
}

void ScriptedGameServer::dropOn(int type) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Nothing takes a type out again: it drops its sender for the rest of the server's life.
    impl_->dropTypes.insert(type);
}

void ScriptedGameServer::setWorld(std::shared_ptr<World> world) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Clients already connected are not announced to the new world; it hears of later ones. A null
    // pointer removes the world.
    impl_->world = std::move(world);
}

// The loop is joined before the Impl goes, so what the cues post may reach it.
void ScriptedGameServer::sendTo(ClientId client, const std::string& text) {
    impl_->cue({Impl::Cue::Kind::Send, client, text});
}

void ScriptedGameServer::sendToAll(const std::string& text) {
    // Works on a snapshot of the clients: one that leaves meanwhile is skipped when its cue runs,
    // and one that joins meanwhile gets nothing.
    for (ClientId c : clients()) sendTo(c, text);
}

void ScriptedGameServer::drop(ClientId client) { impl_->cue({Impl::Cue::Kind::Drop, client, {}}); }

void ScriptedGameServer::closeClient(ClientId client, int code) {
    impl_->cue({Impl::Cue::Kind::Close, client, {}, code});
}

std::vector<ScriptedGameServer::Request> ScriptedGameServer::received() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Returns a copy made under the lock, so the caller can walk it while the server goes on
    // recording.
    return impl_->received;
}

std::vector<ScriptedGameServer::Request> ScriptedGameServer::receivedOfType(int type) const {
    std::vector<Request> out;
    for (auto& r : received())
        if (r.frame.messageType == type) out.push_back(r);
    return out;
}

std::vector<ScriptedGameServer::ClientId> ScriptedGameServer::clients() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<ClientId> out;
    for (auto& [id, weak] : impl_->sessions)
        if (!weak.expired()) out.push_back(id);
    return out;
}

int ScriptedGameServer::connectionCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Counts every connection ever accepted: after one client reconnects this is 2, while
    // clients() lists one.
    return impl_->connections;
}

std::string ScriptedGameServer::targetOf(ClientId client) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->targets.find(client);
    return it == impl_->targets.end() ? std::string() : it->second;
}

std::vector<std::string> ScriptedGameServer::malformed() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->malformed;
}

bool ScriptedGameServer::waitFor(const std::function<bool()>& pred, double seconds) {
    return waitUntil(pred, seconds, {}, std::chrono::milliseconds(2));
}

// ---------------------------------------------------------------------------------------------
// REST back end

std::string ScriptedRestServer::Request::header(const std::string& name) const {
    // Header names compare without regard to case, and the first match wins. A missing header and
    // an empty one both give empty text; hasHeader tells them apart.
    for (auto& [k, v] : headers)
        if (beast::iequals(k, name)) return v;
    return {};
}

bool ScriptedRestServer::Request::hasHeader(const std::string& name) const {
    for (auto& [k, v] : headers)
        if (beast::iequals(k, name)) return true;
    return false;
}

class RestSessionBase : public std::enable_shared_from_this<RestSessionBase> {
public:
    virtual ~RestSessionBase() = default;
    virtual void start() = 0;
    virtual void abort() = 0;
};

struct ScriptedRestServer::Impl {
    ServerLoop loop;
    mutable std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Handler> handlers;
    std::vector<Request> requests;
    std::vector<std::weak_ptr<RestSessionBase>> sessions;

    explicit Impl(const Options& o) : loop(o.tls, o.port) {}
    void accept();

    // Records the request, then answers from the handler registered for exactly this method and
    // path, or with 404. The handler is copied and called outside the lock, so it may use the
    // server's own methods; it runs on the loop's thread, so a slow one holds up all connections.
    Reply handle(const Request& r) {
        Handler h;
        {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(r);
            auto it = handlers.find({r.method, r.path});
            if (it != handlers.end()) h = it->second;
        }
        if (h) return h(r);
        Reply reply;
        reply.status = 404;
        reply.body = "not found";
        return reply;
    }
};

// Serves a single request per connection: handshake if TLS, read, answer after an optional delay,
// then close.
template <class Stream> class RestSession final : public RestSessionBase {
public:
    RestSession(ScriptedRestServer::Impl& server, tcp::socket socket)
        : server_(server), stream_(makeStream(std::move(socket))), timer_(server.loop.ioc()) {}

    void start() override {
        auto self = shared();
        if constexpr (kSecure) {
            stream_.async_handshake(asio::ssl::stream_base::server, [self](beast::error_code ec) {
                if (ec) return self->abort();
                self->readRequest();
            });
        } else {
            readRequest();
        }
    }

    // Ends failed and finished connections alike. It may run twice, since closing the socket wakes
    // the other waiting handler; errors are ignored, so the second call changes nothing.
    void abort() override {
        beast::error_code ignored;
        timer_.cancel();
        beast::get_lowest_layer(stream_).socket().close(ignored);
    }

private:
    static constexpr bool kSecure = !std::is_same_v<Stream, beast::tcp_stream>;

    Stream makeStream(tcp::socket socket) {
        if constexpr (kSecure)
            return Stream(std::move(socket), *server_.loop.ssl());
        else
            return Stream(std::move(socket));
    }
    std::shared_ptr<RestSession> shared() { return std::static_pointer_cast<RestSession>(shared_from_this()); }

    void readRequest() {
        auto self = shared();
        // The body limit is 4 << 20, or 4194304 bytes; a larger body fails the read, and the
        // connection closes without an answer or a record.
        parser_.emplace();
        parser_->body_limit(4 << 20);
        http::async_read(stream_, buffer_, *parser_, [self](beast::error_code ec, size_t) {
            if (ec) return self->abort();
            self->onRequest(self->parser_->release());
        });
    }

    void onRequest(http::request<http::string_body> req) {
        ScriptedRestServer::Request r;
        r.method = std::string(req.method_string());
        r.target = std::string(req.target());
        // "/userprofile?id=5" has its question mark at 12, which gives the path "userprofile" and
        // the query "id=5". Without one, find returns npos and substr takes the whole target. One
        // leading slash is removed, so handlers are registered without it; nothing is
        // percent-decoded.
        auto q = r.target.find('?');
        r.path = r.target.substr(0, q);
        if (!r.path.empty() && r.path.front() == '/') r.path.erase(0, 1);
        if (q != std::string::npos) r.query = r.target.substr(q + 1);
        for (auto& field : req) r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        r.body = req.body();
        reply_ = server_.handle(r);
        auto self = shared();
        // The request is already recorded at this point; the client just sees its connection end.
        if (reply_.noReply) return abort();
        if (reply_.delaySeconds > 0) {
            // A timer rather than a sleep, so other connections are served during the delay. If
            // abort cancels it, the handler gets an error and writes nothing.
            timer_.expires_after(ms(reply_.delaySeconds));
            timer_.async_wait([self](beast::error_code ec) {
                if (!ec) self->write();
            });
        } else {
            write();
        }
    }

    void write() {
        // 11 is Beast's number for HTTP/1.1. The response is a member because it has to live until
        // the asynchronous write is done.
        response_.emplace(static_cast<http::status>(reply_.status), 11);
        response_->set(http::field::server, "zelto-test");
        response_->set(http::field::content_type, "application/json");
        // set replaces a field of the same name, so a reply can override the content type above.
        for (auto& [k, v] : reply_.headers) response_->set(k, v);
        response_->body() = reply_.body;
        response_->keep_alive(false);
        // Comes after the body is set, as it derives Content-Length from it.
        response_->prepare_payload();
        auto self = shared();
        http::async_write(stream_, *response_, [self](beast::error_code, size_t) {
            beast::error_code ignored;
            // Only the sending side is shut down. Closing the whole socket at once could reset the
            // connection and lose an answer the client has not read yet.
            beast::get_lowest_layer(self->stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
            self->drain();
        });
    }

    // Waits for the client to close its side, bounded by a short timer.
    void drain() {
        auto self = shared();
        // The timer is free for reuse, as a delay has already expired by the time the answer is
        // written. Whichever comes first, the 2 seconds or the client's close, aborts the session.
        timer_.expires_after(std::chrono::seconds(2));
        timer_.async_wait([self](beast::error_code ec) {
            if (!ec) self->abort();
        });
        beast::get_lowest_layer(stream_).socket().async_wait(
            tcp::socket::wait_read, [self](beast::error_code) { self->abort(); });
    }

    ScriptedRestServer::Impl& server_;
    Stream stream_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::string_body>> response_;
    ScriptedRestServer::Reply reply_;
};

void ScriptedRestServer::Impl::accept() {
    loop.acceptor().async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) return;
        std::shared_ptr<RestSessionBase> s;
        if (loop.ssl())
            s = std::make_shared<RestSession<beast::ssl_stream<beast::tcp_stream>>>(*this, std::move(socket));
        else
            s = std::make_shared<RestSession<beast::tcp_stream>>(*this, std::move(socket));
        {
            std::lock_guard<std::mutex> lock(mutex);
            // REST sessions do not report their end, so expired entries are cleared out whenever a
            // new connection arrives.
            sessions.erase(
                std::remove_if(sessions.begin(), sessions.end(), [](auto& w) { return w.expired(); }), sessions.end());
            sessions.push_back(s);
        }
        s->start();
        accept();
    });
}

const char* ScriptedRestServer::defaultTokenReply() {
    return R"({"access_token":"test-access-token","expires_in":"3600","token_type":"Bearer","refresh_token":"test-refresh-token"})";
}

const char* ScriptedRestServer::defaultProfileReply() {
    return R"({"Id":"user-1","Wallet":{"coin":1500,"token":20},"Stats":[{"Game":"","Stats":{"XP":250,"RANK":3}},{"Game":"zelto","Stats":{"WIN":4,"GAMES":9,"QUITS":1}}],"Friends":[{"Id":"friend-1","DisplayName":"Friend One","ImageUrl":"https://example.invalid/f1.png"}]})";
}

ScriptedRestServer::ScriptedRestServer() : ScriptedRestServer(Options{}) {}

ScriptedRestServer::ScriptedRestServer(Options options) : impl_(std::make_shared<Impl>(options)) {
    Reply token;
    // The defaults go through on like a test's own replies, so registering the same method and
    // path again replaces them. They are in place before accept, so even the first request finds
    // them.
    token.body = defaultTokenReply();
    on("POST", "token", token);
    on("POST", "register", token);
    Reply profile;
    profile.body = defaultProfileReply();
    on("GET", "userprofile", profile);
    on("POST", "wallets/increment", Reply{});
    impl_->accept();
    impl_->loop.run();
}

ScriptedRestServer::~ScriptedRestServer() {
    Impl* impl = impl_.get();
    // The sessions are collected and aborted on the loop's thread; the join inside stop then
    // ensures that no handler still uses the Impl when it is destroyed.
    impl_->loop.stop([impl] {
        std::vector<std::shared_ptr<RestSessionBase>> all;
        {
            std::lock_guard<std::mutex> lock(impl->mutex);
            for (auto& w : impl->sessions)
                if (auto s = w.lock()) all.push_back(s);
        }
        for (auto& s : all) s->abort();
    });
}

uint16_t ScriptedRestServer::port() const { return impl_->loop.port(); }

std::string ScriptedRestServer::baseUrl() const {
    // Ends in a slash, so a path such as "token" is appended without one.
    return std::string(impl_->loop.ssl() ? "https" : "http") + "://127.0.0.1:" + std::to_string(port()) + "/";
}

std::string ScriptedRestServer::caFile() const { return impl_->loop.caFile(); }

void ScriptedRestServer::on(const std::string& method, const std::string& path, Reply reply) {
    // The handler owns a copy of the reply and gives the same answer to every request.
    on(method, path, [reply](const Request&) { return reply; });
}

void ScriptedRestServer::on(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->handlers[{method, path}] = std::move(handler);
}

std::vector<ScriptedRestServer::Request> ScriptedRestServer::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->requests;
}

std::vector<ScriptedRestServer::Request> ScriptedRestServer::requestsTo(const std::string& path) const {
    std::vector<Request> out;
    for (auto& r : requests())
        if (r.path == path) out.push_back(r);
    return out;
}

bool ScriptedRestServer::waitForRequests(std::size_t count, double seconds) const {
    // Counts every request since the server started, whatever its path and including those
    // answered with 404, so count is a total and not a number of new ones.
    return ScriptedGameServer::waitFor([&] { return requests().size() >= count; }, seconds);
}

} // namespace testsupport
