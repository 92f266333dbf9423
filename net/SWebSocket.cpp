/*
 * Wraps one engine socket at a time and passes its events on to four replaceable callbacks.
 * connect() hands the engine socket a raw pointer to the wrapper as its delegate. Every access to
 * ws_ takes mutex_, whereas the event methods take no lock, so a listener may call back into the
 * wrapper.
 */
#include "net/SWebSocket.h"

#include <cstring>

#include "net/NetLog.h"

std::shared_ptr<SWebSocket> SWebSocket::create(const std::string& url, const std::string& caFile) {
    return std::shared_ptr<SWebSocket>(new SWebSocket(url, caFile));
}

SWebSocket::SWebSocket(std::string url, std::string caFile) : url_(std::move(url)), caFile_(std::move(caFile)) {}

SWebSocket::~SWebSocket() {
    // The engine socket's destructor ends the connection without reporting anything.
    std::unique_ptr<plat::WebSocket> ws;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ws = std::move(ws_);
    }
}

bool SWebSocket::connect() {
    auto ws = std::make_unique<plat::WebSocket>();
    if (!ws->open(this, url_, {}, caFile_)) {
        NET_LOG_ERROR("game server address refused (wss:// required except to a loopback host)");
        return false;
    }
    std::unique_ptr<plat::WebSocket> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The former socket is moved out under the lock but destroyed when the method ends, after
        // the lock is released. If open() refuses the address, the method has already returned and
        // the former socket stays in place.
        old = std::move(ws_);
        ws_ = std::move(ws);
    }
    return true;
}

bool SWebSocket::send(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ws_ || ws_->getReadyState() != plat::WebSocket::State::Open) return false;
    return ws_->send(text);
}

bool SWebSocket::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ws_ && ws_->getReadyState() == plat::WebSocket::State::Open;
}

void SWebSocket::close() {
    plat::WebSocket* ws = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ws_ && ws_->getReadyState() == plat::WebSocket::State::Open) ws = ws_.get();
    }
    // Not under the lock: the close is reported synchronously and listeners call back in.
    // The engine socket stays owned by this wrapper (only the engine thread replaces it).
    if (ws) {
        auto keep = shared_from_this();
        ws->close();
    }
}

void SWebSocket::detach() {
    onMessageCallback = nullptr;
    onCloseCallback = nullptr;
    onErrorCallback = nullptr;
    onOpenCallback = nullptr;
}

void SWebSocket::onOpen(plat::WebSocket*) {
    auto keep = shared_from_this();
    if (auto cb = onOpenCallback) cb();
}

// keep holds the wrapper alive if the callback drops the last outside reference, and cb is a copy,
// so detach() may clear the member while it runs. The text ends at the first NUL: "ab\0cd" arrives
// as "ab".
void SWebSocket::onMessage(plat::WebSocket*, const std::string& data) {
    auto keep = shared_from_this();
    if (auto cb = onMessageCallback) cb(std::string(data.data(), strnlen(data.data(), data.size())));
}

void SWebSocket::onClose(plat::WebSocket*) {
    auto keep = shared_from_this();
    if (auto cb = onCloseCallback) cb();
}

void SWebSocket::onError(plat::WebSocket*, plat::WebSocketError error) {
    auto keep = shared_from_this();
    if (auto cb = onErrorCallback) cb(error);
}
