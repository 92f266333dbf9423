#pragma once
// WebSocket client (text frames), with its own network thread. Delegate calls arrive on the
// engine thread through the scheduler's run-on-the-engine-thread queue.
//
// Contract:
// - open() starts one attempt; it returns false (and reports nothing) only when the URL is
//   refused (not ws/wss, ws:// to a host that is not loopback, malformed) or the socket was
//   already opened once. A socket is opened at most once: make a new one to reconnect.
// - After a successful open(), the attempt ends with exactly one onClose, always the last
//   call for that socket. A failed attempt (connect, TLS, handshake, time-out) gives onError
//   then onClose; an open socket that ends (server close, reset, TLS error, message over the
//   size cap, queues over their bounds) gives onError where there was an error, then onClose.
// - Received messages wait for the engine thread, and sent frames for the network, in queues
//   bounded by Options::maxQueuedMessages and maxQueuedBytes (each direction): a peer that sends
//   faster than the engine takes, or a connection that does not drain, is logged and closed
//   (onError QueueFull, then onClose); a send() that would go over the bound returns false.
// - send() may be called from any thread; it queues one text frame and never calls the
//   delegate synchronously. It returns false (nothing queued) unless the state is Open.
// - close() must be called on the engine thread: it starts the closing handshake (code 1000),
//   calls onClose before it returns (when the ending was not reported yet), and nothing is
//   reported for the socket afterwards.
// - The destructor ends the connection without reporting anything (pending delegate calls
//   are dropped). It may run inside one of the socket's own delegate calls.
// - TLS always verifies the peer's chain and host name (SNI set): against caFile when it is
//   not empty, the system trust store otherwise.
// - The URL is never logged (it carries the access token), nor are frames.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class WebSocket;

enum class WebSocketError {
    ConnectionFailure = 1, // resolve, connect, TLS or upgrade handshake failed
    TimedOut, // the handshake did not finish in time
    ConnectionLost, // reset, TLS or read error on an open socket
    MessageTooBig, // a received message was over the size cap
    QueueFull, // received messages waiting for the engine thread, or frames
    // waiting to be sent, went over their bound
};

class WebSocketDelegate {
public:
    virtual ~WebSocketDelegate() = default;
    virtual void onOpen(WebSocket* ws) = 0;
    // data: the message's bytes (text or binary frame content).
    virtual void onMessage(WebSocket* ws, const std::string& data) = 0;
    virtual void onClose(WebSocket* ws) = 0;
    virtual void onError(WebSocket* ws, WebSocketError error) = 0;
};

class WebSocket {
public:
    enum class State { Connecting, Open, Closing, Closed };

    struct Options {
        std::size_t maxMessageSize = 1 << 20; // bytes of one received message
        double handshakeTimeout = 15.0; // seconds from open() to the upgrade reply
        double closeTimeout = 2.0; // seconds the closing handshake may take
        std::size_t maxQueuedMessages = 1024; // waiting messages, each direction
        std::size_t maxQueuedBytes = 16u << 20; // their bytes, each direction
    };

    WebSocket();
    explicit WebSocket(Options options);
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // url: ws:// or wss://host[:port]/path?query. protocols: offered subprotocols (may be
    // empty). caFile: certificate-authority file for wss; empty = system trust store.
    bool open(WebSocketDelegate* delegate, const std::string& url, const std::vector<std::string>& protocols = {},
        const std::string& caFile = "");

    State getReadyState() const;

    // Queues one text frame; any thread. True when queued.
    bool send(const std::string& text);

    // Engine thread: close with code 1000; onClose runs before this returns.
    void close();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace plat
