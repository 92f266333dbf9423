#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/WebSocket.h"

// Wrapper and delegate of the engine WebSocket used by the game-server client.
// Engine thread, except send(), which any thread may call.
class SWebSocket : public plat::WebSocketDelegate, public std::enable_shared_from_this<SWebSocket> {
public:
    static std::shared_ptr<SWebSocket> create(const std::string& url, const std::string& caFile);

    ~SWebSocket() override;

    void onOpen(plat::WebSocket* ws) override;
    void onMessage(plat::WebSocket* ws, const std::string& data) override;
    void onClose(plat::WebSocket* ws) override;
    void onError(plat::WebSocket* ws, plat::WebSocketError error) override;

    // Makes a new engine socket and opens it. False when the address was refused.
    bool connect();
    // Hands the text to the engine socket as one frame when it exists and is open (any thread).
    bool send(const std::string& text);
    // Closes the engine socket when it is open; the close is reported before this returns.
    void close();
    bool isOpen() const;

    // Forgets the callbacks: events that arrive afterwards are ignored.
    void detach();

    std::function<void(const std::string&)> onMessageCallback;
    std::function<void()> onCloseCallback;
    std::function<void(plat::WebSocketError)> onErrorCallback;
    std::function<void()> onOpenCallback;

private:
    SWebSocket(std::string url, std::string caFile);

    std::string url_; // carries the access token: never logged
    std::string caFile_;
    mutable std::mutex mutex_; // guards ws_ against the sending thread
    std::unique_ptr<plat::WebSocket> ws_;
};
