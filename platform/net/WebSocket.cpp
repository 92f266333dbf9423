/*
 * Runs one WebSocket connection on its own network thread and reports its events on the engine
 * thread. open() checks the URL, builds a plain or TLS Session and starts the thread; send() and
 * close() post work to that thread, so session state needs no lock. Events travel back through
 * post() and deliver(). Both sides meet in Shared, whose mutex guards the public state, the
 * delegate and the queue counts. Once its ended flag is set, by close(), by a delivered Close or
 * by the destructor, later events are dropped.
 */
#include "platform/net/WebSocket.h"

#include "platform/net/EngineBridge.h"
#include "platform/net/TlsSetup.h"
#include "platform/net/Url.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace plat {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Fractions of a millisecond are cut off: 2.5 gives 2500 ms, 0.0005 gives 0.
std::chrono::milliseconds toMs(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

// State seen by the engine thread and by senders on any thread.
struct Shared {
    std::mutex mutex;
    WebSocket::State state = WebSocket::State::Closed;
    // Not cleared again, so a WebSocket can be opened once only.
    bool opened = false; // open() accepted
    bool ended = false; // onClose reported or socket destroyed: nothing more is reported
    WebSocketDelegate* delegate = nullptr;
    WebSocket* socket = nullptr;
    // Received messages posted to the engine thread and not yet delivered, and frames handed
    // to send() and not yet written: counts and bytes.
    std::size_t inboundMessages = 0;
    std::size_t inboundBytes = 0;
    std::size_t outboundMessages = 0;
    std::size_t outboundBytes = 0;
};

enum class EventKind { Open, Message, Error, Close };

// Runs on the engine thread.
void deliver(const std::shared_ptr<Shared>& shared, EventKind kind, const std::string& data, WebSocketError error) {
    WebSocketDelegate* delegate = nullptr;
    WebSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        // The message leaves the count before the ended test, so dropped messages free their room
        // too. data.size() is the same size that readNext() added.
        if (kind == EventKind::Message) {
            --shared->inboundMessages;
            shared->inboundBytes -= data.size();
        }
        if (shared->ended || !shared->delegate) return;
        delegate = shared->delegate;
        socket = shared->socket;
        // The public state turns Open here, not when the handshake completes, so send() refuses
        // text until onOpen is about to run and accepts it from inside that callback.
        if (kind == EventKind::Open) {
            if (shared->state == WebSocket::State::Connecting) shared->state = WebSocket::State::Open;
        } else if (kind == EventKind::Close) {
            shared->ended = true;
            shared->state = WebSocket::State::Closed;
        }
    }
    // The lock is released by now: the mutex is not recursive, and a delegate that calls send(),
    // close() or getReadyState() takes it again.
    switch (kind) {
        case EventKind::Open: delegate->onOpen(socket); break;
        case EventKind::Message: delegate->onMessage(socket, data); break;
        case EventKind::Error: delegate->onError(socket, error); break;
        case EventKind::Close: delegate->onClose(socket); break;
    }
}

void post(const std::shared_ptr<Shared>& shared, EventKind kind, std::string data = {},
    WebSocketError error = WebSocketError::ConnectionFailure) {
    netdetail::postToEngine([shared, kind, data = std::move(data), error] { deliver(shared, kind, data, error); });
}

// Network-thread side of one connection. Every member runs on the io thread.
class SessionBase : public std::enable_shared_from_this<SessionBase> {
public:
    virtual ~SessionBase() = default;
    virtual void start() = 0;
    virtual void queue(std::string text) = 0;
    virtual void closeGracefully() = 0;
    virtual void abort() = 0;
    virtual void overflow() = 0;
};

// One connection over either a plain or a TLS stream. It moves through resolve, connect, optional
// TLS handshake and WebSocket upgrade, then keeps one read pending and writes one frame at a time.
// Each completion handler captures a shared_ptr to the session, which keeps it alive while an
// operation is outstanding.
template <class Stream> class Session final : public SessionBase {
public:
    Session(asio::io_context& ioc, std::shared_ptr<Shared> shared, Url url, std::vector<std::string> protocols,
        WebSocket::Options options, std::unique_ptr<asio::ssl::context> ssl)
        : ioc_(ioc), shared_(std::move(shared)), url_(std::move(url)), protocols_(std::move(protocols)),
          options_(options), ssl_(std::move(ssl)), resolver_(ioc), timer_(ioc), ws_(makeStream()) {}

    // Must be called after construction, because shared() needs a shared_ptr that already owns the
    // object.
    void start() override {
        auto self = shared();
        timer_.expires_after(toMs(options_.handshakeTimeout));
        timer_.async_wait([self](beast::error_code ec) {
            // A timer that has already expired can no longer be cancelled and its handler still
            // arrives without an error, so the phase is tested as well.
            if (ec || self->phase_ != Phase::Opening) return;
            // Set before the socket closes: the pending step then fails, and failOpening() reads
            // this flag to report TimedOut instead of ConnectionFailure.
            self->timedOut_ = true;
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
            self->resolver_.cancel();
        });
        ws_.read_message_max(options_.maxMessageSize);
        if constexpr (kSecure) {
            if (!tls::configureClient(ws_.next_layer().native_handle(), url_.host)) {
                fail(WebSocketError::ConnectionFailure);
                return;
            }
        }
        resolver_.async_resolve(url_.host, std::to_string(url_.port),
            [self](beast::error_code ec, tcp::resolver::results_type results) { self->onResolve(ec, results); });
    }

    void queue(std::string text) override {
        // send() has already counted this frame, so dropping it must give its message and bytes
        // back through sent().
        if (phase_ != Phase::Open || closeRequested_) return sent(text.size());
        outbox_.push_back(std::move(text));
        if (!writing_) writeNext();
    }

    void closeGracefully() override {
        if (phase_ == Phase::Ended) return;
        closeRequested_ = true; // frames queued before the close still go out first
        // There is no WebSocket connection to close politely yet, so the attempt is cut off.
        // Nothing is reported because close() calls onClose itself.
        if (phase_ == Phase::Opening) {
            end(std::nullopt, false);
            return;
        }
        // If a write is in progress, its handler drains the outbox and then calls startClose().
        if (!writing_) startClose();
    }

    void abort() override {
        beast::error_code ignored;
        phase_ = Phase::Ended;
        timer_.cancel();
        resolver_.cancel();
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    static constexpr bool kSecure = !std::is_same_v<Stream, websocket::stream<beast::tcp_stream>>;
    // Phases only move forward. Handlers test the phase first, since a completion may already be
    // queued when the session ends.
    enum class Phase { Opening, Open, Ended };

    Stream makeStream() {
        if constexpr (kSecure)
            return Stream(ioc_, *ssl_);
        else
            return Stream(ioc_);
    }

    std::shared_ptr<Session> shared() { return std::static_pointer_cast<Session>(shared_from_this()); }

    void onResolve(beast::error_code ec, const tcp::resolver::results_type& results) {
        if (ec) return failOpening();
        auto self = shared();
        beast::get_lowest_layer(ws_).async_connect(
            results, [self](beast::error_code ec, const tcp::endpoint&) { self->onConnect(ec); });
    }

    void onConnect(beast::error_code ec) {
        if (ec) return failOpening();
        auto self = shared();
        if constexpr (kSecure) {
            ws_.next_layer().async_handshake(asio::ssl::stream_base::client, [self](beast::error_code ec) {
                if (ec) return self->failOpening();
                self->upgrade();
            });
        } else {
            upgrade();
        }
    }

    // Sends the HTTP upgrade once the transport is ready, over TCP or over the finished TLS
    // handshake.
    void upgrade() {
        if (phase_ != Phase::Opening) return;
        auto self = shared();
        websocket::stream_base::timeout opt{};
        opt.handshake_timeout = toMs(options_.handshakeTimeout);
        opt.idle_timeout = websocket::stream_base::none();
        opt.keep_alive_pings = false;
        ws_.set_option(opt);
        std::string protocols;
        // Protocols "a" and "b" are sent as "a, b".
        for (const auto& p : protocols_) protocols += (protocols.empty() ? "" : ", ") + p;
        ws_.set_option(websocket::stream_base::decorator([protocols](websocket::request_type& req) {
            req.set(beast::http::field::user_agent, "Zelto");
            if (!protocols.empty()) req.set(beast::http::field::sec_websocket_protocol, protocols);
        }));
        // Brackets come back for IPv6 and the port is added unless it is the scheme's default:
        // "::1" with port 8080 gives "[::1]:8080", while "example.org" with 443 over TLS stays as
        // it is.
        std::string host = url_.host.find(':') != std::string::npos ? "[" + url_.host + "]" : url_.host;
        bool defaultPort = url_.port == (kSecure ? 443 : 80);
        if (!defaultPort) host += ":" + std::to_string(url_.port);
        ws_.text(true);
        ws_.async_handshake(host, url_.target, [self](beast::error_code ec) {
            if (ec) return self->failOpening();
            self->onOpen();
        });
    }

    void onOpen() {
        if (phase_ != Phase::Opening) return;
        phase_ = Phase::Open;
        timer_.cancel();
        // Beast applies handshake_timeout to the closing handshake too, so from here on it limits
        // how long startClose() waits for the peer. With no idle timeout, a silent peer is not
        // disconnected.
        websocket::stream_base::timeout opt{};
        opt.handshake_timeout = toMs(options_.closeTimeout);
        opt.idle_timeout = websocket::stream_base::none();
        opt.keep_alive_pings = false;
        ws_.set_option(opt);
        post(shared_, EventKind::Open);
        if (closeRequested_) {
            startClose();
            return;
        }
        readNext();
    }

    // Reads one message, posts it and starts the next read, so buffer_ has a single user and
    // messages are posted in the order received.
    void readNext() {
        auto self = shared();
        ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->onReadError(ec);
            if (self->phase_ != Phase::Open || self->closeRequested_) return;
            const std::size_t size = self->buffer_.size();
            std::size_t waiting = 0, waitingBytes = 0;
            bool full = false;
            {
                std::lock_guard<std::mutex> lock(self->shared_->mutex);
                Shared& q = *self->shared_;
                waiting = q.inboundMessages;
                waitingBytes = q.inboundBytes;
                // With a limit of 4 messages, the fourth is accepted and a fifth ends the
                // connection if none of them has been delivered. The byte limit counts the new
                // message as well. Test and increment share one lock because deliver() lowers the
                // counts on the engine thread.
                full = waiting + 1 > self->options_.maxQueuedMessages
                    || waitingBytes + size > self->options_.maxQueuedBytes;
                if (!full) {
                    ++q.inboundMessages;
                    q.inboundBytes += size;
                }
            }
            if (full) {
                netdetail::logLine(
                    "WebSocket: %zu received messages (%zu bytes) wait for the engine; closing", waiting, waitingBytes);
                return self->end(WebSocketError::QueueFull, true);
            }
            post(self->shared_, EventKind::Message, beast::buffers_to_string(self->buffer_.data()));
            // The text has been copied into the event, so the buffer is emptied; otherwise the
            // next read would append to this message.
            self->buffer_.consume(self->buffer_.size());
            self->readNext();
        });
    }

    void onReadError(beast::error_code ec) {
        // After a requested close a failing read is expected, and startClose() finishes the
        // session.
        if (phase_ == Phase::Ended || closeRequested_) return;
        if (ec == websocket::error::closed) return end(std::nullopt, true);
        if (ec == websocket::error::message_too_big) return end(WebSocketError::MessageTooBig, true);
        end(WebSocketError::ConnectionLost, true);
    }

    // Beast allows one write at a time, which writing_ enforces. The frame stays at the front of
    // outbox_ until its handler runs, because the write refers to its bytes; appending to a deque
    // does not move them.
    void writeNext() {
        if (outbox_.empty() || phase_ != Phase::Open) return;
        writing_ = true;
        auto self = shared();
        ws_.async_write(asio::buffer(outbox_.front()), [self](beast::error_code ec, std::size_t) {
            self->writing_ = false;
            if (!self->outbox_.empty()) {
                self->sent(self->outbox_.front().size());
                self->outbox_.pop_front();
            }
            // With a close requested, the engine side has already called onClose, so a failed
            // write ends the session silently.
            if (ec) return self->end(WebSocketError::ConnectionLost, !self->closeRequested_);
            if (!self->outbox_.empty()) return self->writeNext();
            if (self->closeRequested_) self->startClose();
        });
    }

    void startClose() {
        // closing_ keeps a second request from starting another async_close on the same stream.
        if (phase_ != Phase::Open || closing_) return;
        closing_ = true;
        auto self = shared();
        ws_.async_close(websocket::close_code::normal, [self](beast::error_code) { self->end(std::nullopt, false); });
    }

    void failOpening() {
        if (phase_ != Phase::Opening) return;
        fail(timedOut_ ? WebSocketError::TimedOut : WebSocketError::ConnectionFailure);
    }

    void fail(WebSocketError error) { end(error, true); }

    void overflow() override { end(WebSocketError::QueueFull, true); }

    // One frame handed to send() has left the queue (written or dropped).
    void sent(std::size_t bytes) {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        --shared_->outboundMessages;
        shared_->outboundBytes -= bytes;
    }

    // The connection is over: report it (unless the engine side already did) and let go.
    void end(std::optional<WebSocketError> error, bool report) {
        if (phase_ == Phase::Ended) return;
        phase_ = Phase::Ended;
        timer_.cancel();
        resolver_.cancel();
        if (report) {
            if (error) post(shared_, EventKind::Error, {}, *error);
            post(shared_, EventKind::Close);
        }
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    asio::io_context& ioc_;
    std::shared_ptr<Shared> shared_;
    Url url_;
    std::vector<std::string> protocols_;
    WebSocket::Options options_;
    // Declared before ws_, because members are initialised in this order and makeStream() builds
    // the TLS stream from this context.
    std::unique_ptr<asio::ssl::context> ssl_;
    tcp::resolver resolver_;
    asio::steady_timer timer_;
    Stream ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    Phase phase_ = Phase::Opening;
    bool writing_ = false;
    bool closeRequested_ = false;
    bool closing_ = false;
    bool timedOut_ = false;
};

using PlainStream = websocket::stream<beast::tcp_stream>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

} // namespace

// Owns the io_context, the thread that runs it and the session. The thread exists only after an
// accepted open(), so an unopened socket has nothing to stop.
struct WebSocket::Impl {
    Options options;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    asio::io_context ioc{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    std::shared_ptr<SessionBase> session;

    ~Impl() {
        if (thread.joinable()) {
            auto s = session;
            asio::post(ioc, [s] { s->abort(); });
            work.reset();
            ioc.stop();
            // The thread reaches ioc through a raw Impl pointer, so it must finish before the
            // members are destroyed.
            thread.join();
        }
        session.reset();
    }
};

WebSocket::WebSocket() : WebSocket(Options{}) {}

WebSocket::WebSocket(Options options) : impl_(std::make_shared<Impl>()) {
    impl_->options = options;
    impl_->shared->socket = this;
}

// Events already posted can run after this; ended and the cleared delegate make deliver() return.
// The lock is released before impl_ is reset, since that joins the network thread, which may
// itself be waiting for the mutex.
WebSocket::~WebSocket() {
    {
        std::lock_guard<std::mutex> lock(impl_->shared->mutex);
        impl_->shared->ended = true;
        impl_->shared->delegate = nullptr;
        impl_->shared->state = State::Closed;
    }
    impl_.reset();
}

bool WebSocket::open(WebSocketDelegate* delegate, const std::string& url, const std::vector<std::string>& protocols,
    const std::string& caFile) {
    if (!delegate) return false;
    Url parsed;
    // Refusals at this stage are reported by the return value alone; failures after open() returns
    // true reach the delegate as onError followed by onClose.
    std::string refusal = checkTransportUrl(url, "ws", "wss", &parsed);
    if (!refusal.empty()) {
        netdetail::logLine("WebSocket: %s", refusal.c_str());
        return false;
    }
    auto& shared = impl_->shared;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->opened) return false;
        shared->opened = true;
        shared->delegate = delegate;
        shared->state = State::Connecting;
    }
    std::unique_ptr<asio::ssl::context> ssl;
    if (parsed.secure()) {
        ssl = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
        if (!tls::configureContext(ssl->native_handle(), caFile))
            netdetail::logLine("WebSocket: certificate authorities could not be loaded");
        // A context without trust anchors fails the handshake: reported as a failure.
    }
    if (parsed.secure())
        impl_->session = std::make_shared<Session<SecureStream>>(
            impl_->ioc, shared, parsed, protocols, impl_->options, std::move(ssl));
    else
        impl_->session =
            std::make_shared<Session<PlainStream>>(impl_->ioc, shared, parsed, protocols, impl_->options, nullptr);
    // The work guard keeps run() from returning while no operation is pending, so a later post
    // still finds the thread running.
    impl_->work.emplace(impl_->ioc.get_executor());
    auto session = impl_->session;
    asio::post(impl_->ioc, [session] { session->start(); });
    impl_->thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
    return true;
}

WebSocket::State WebSocket::getReadyState() const {
    std::lock_guard<std::mutex> lock(impl_->shared->mutex);
    return impl_->shared->state;
}

bool WebSocket::send(const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(impl_->shared->mutex);
        Shared& q = *impl_->shared;
        if (q.state != State::Open) return false;
        auto session = impl_->session;
        // The counts cover frames posted but not yet written, including the one being written.
        // With a byte limit of 100 and 90 waiting, a text of 10 passes and one of 11 closes the
        // connection.
        if (q.outboundMessages + 1 > impl_->options.maxQueuedMessages
            || q.outboundBytes + text.size() > impl_->options.maxQueuedBytes) {
            netdetail::logLine(
                "WebSocket: %zu frames (%zu bytes) wait to be sent; closing", q.outboundMessages, q.outboundBytes);
            // Closing makes further sends fail at once, while overflow() reports QueueFull and the
            // close from the network thread. The refused text is never counted.
            q.state = State::Closing;
            asio::post(impl_->ioc, [session] { session->overflow(); });
            return false;
        }
        ++q.outboundMessages;
        q.outboundBytes += text.size();
        // Posting while holding the lock keeps a send that saw Open ordered before the close.
        asio::post(impl_->ioc, [session, text] { session->queue(text); });
    }
    return true;
}

void WebSocket::close() {
    WebSocketDelegate* delegate = nullptr;
    {
        std::lock_guard<std::mutex> lock(impl_->shared->mutex);
        if (!impl_->shared->opened || impl_->shared->ended) return;
        // Setting ended before the session is told means that events still on their way are
        // dropped, and a second close() does nothing.
        impl_->shared->ended = true;
        impl_->shared->state = State::Closed;
        delegate = impl_->shared->delegate;
        auto session = impl_->session;
        asio::post(impl_->ioc, [session] { session->closeGracefully(); });
    }
    // Called directly on the caller's thread, before the closing handshake is over, and without
    // the lock so the delegate may call back into the socket.
    if (delegate) delegate->onClose(this);
}

} // namespace plat
