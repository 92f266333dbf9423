#pragma once
// Scripted back ends for tests: a game server speaking the envelope over WebSocket and a
// REST account back end over HTTP. Both listen on 127.0.0.1 on a free port, run on their own
// thread, and stop (closing every connection) when the object is destroyed.
// All member functions are thread-safe.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Optional TLS for the servers: a self-signed certificate made at run time.
struct TlsOptions {
    bool enabled = false;
    // Host names / IP addresses written into the certificate (subject alternative names).
    std::vector<std::string> names = {"127.0.0.1", "localhost"};
};

// One envelope as the game server read it.
struct ServerFrame {
    int messageType = 0;
    std::string token;
    std::string referenceId;
    std::string data;
    std::string raw; // the frame's text as received
};

class ScriptedGameServer {
public:
    using ClientId = int;

    struct Request {
        ClientId client = 0;
        ServerFrame frame;
    };

    // A reply builder returns the frames (texts) to send back to the requesting client.
    using Replier = std::function<std::vector<std::string>(const Request&)>;

    struct Options {
        bool greet = true; // send 2 when a client connects
        bool loginSuccess = true; // the greeting's IsSuccess
        std::string loginToken = "server-session-token";
        std::string loginError = "LOGIN_FAILED";
        std::string acceptedVersion; // empty: any client version is accepted with 11
        std::string refusalCode = "INVALID_CLIENT_VERSION";
        // The "Lobbies" array of a successful 11, as JSON text.
        std::string lobbiesJson = R"([{"Id":"lobby-1","Name":"Main","MaxParticipants":200,"NbParticipants":3}])";
        std::size_t maxMessageSize = 1 << 20;
        // false: accept connections but never answer the upgrade (handshake time-outs).
        bool answerUpgrade = true;
        TlsOptions tls;
        // Port to listen on; 0 takes a free one (tests always do).
        uint16_t port = 0;
    };

    // A stateful world behind the server (the lobby world of LobbyWorld.h). It hears every
    // connection after its greeting, every request that no script took (dropOn, onRequest)
    // and every connection that ended, on the server's thread. request() returns true when it
    // handled the frame; the built-in handling of 10 and the relay then do nothing.
    class World {
    public:
        virtual ~World() = default;
        virtual void connected(ClientId) {}
        virtual bool request(const Request& request) = 0;
        virtual void disconnected(ClientId) {}
    };

    ScriptedGameServer();
    explicit ScriptedGameServer(Options options);
    ~ScriptedGameServer();
    ScriptedGameServer(const ScriptedGameServer&) = delete;
    ScriptedGameServer& operator=(const ScriptedGameServer&) = delete;
    // Closes every connection and ends the server's thread (the destructor does it too); what
    // the thread was handling finishes first. Nothing is accepted or handled after.
    void stop();

    uint16_t port() const;
    // "ws://127.0.0.1:<port>/game?token=" ("wss://" with TLS): append the access token.
    std::string url() const;
    // PEM file of the self-signed certificate (TLS mode), empty otherwise.
    std::string caFile() const;

    // Builds an envelope in the client's own layout.
    static std::string envelope(
        int type, const std::string& referenceId, const std::string& data, const std::string& token = "");

    // Script: replies for a request type (replaces the built-in handling of 10 and the relay).
    void onRequest(int type, Replier replier);
    void onRequest(int type, std::vector<std::string> cannedFrames);
    // Drop the requesting client's connection (no closing handshake) when a request of this
    // type arrives; the request is still recorded.
    void dropOn(int type);
    // Puts a world behind the scripts (replacing any earlier one).
    void setWorld(std::shared_ptr<World> world);

    // Cues.
    void sendTo(ClientId client, const std::string& text);
    void sendToAll(const std::string& text);
    void drop(ClientId client); // abrupt: socket shut, no close frame
    void closeClient(ClientId client, int code = 1000); // closing handshake

    // Observation.
    std::vector<Request> received() const;
    std::vector<Request> receivedOfType(int type) const;
    std::vector<ClientId> clients() const; // connected now, in connection order
    int connectionCount() const; // connections accepted so far
    std::string targetOf(ClientId client) const; // request target of the upgrade
    // Frames the client failed to parse as an envelope (raw texts).
    std::vector<std::string> malformed() const;

    // Waits (real time, at most `seconds`) until pred() is true; pred runs under no lock.
    static bool waitFor(const std::function<bool()>& pred, double seconds = 10.0);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

class ScriptedRestServer {
public:
    struct Request {
        std::string method; // "GET", "POST"
        std::string target; // path and query as sent, e.g. "/userprofile?id=a%20b"
        std::string path; // without the query, without the leading '/': "userprofile"
        std::string query; // after '?', as sent
        std::vector<std::pair<std::string, std::string>> headers; // in order received
        std::string body;
        // First header of that name (case-insensitive), empty when absent.
        std::string header(const std::string& name) const;
        bool hasHeader(const std::string& name) const;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        double delaySeconds = 0; // wait before answering
        bool noReply = false; // close the connection without answering

        static Reply with(int status, std::string body) {
            Reply r;
            r.status = status;
            r.body = std::move(body);
            return r;
        }
    };

    using Handler = std::function<Reply(const Request&)>;

    struct Options {
        TlsOptions tls;
        // Port to listen on; 0 takes a free one (tests always do).
        uint16_t port = 0;
    };

    // Default script: "token" and "register" answer 200 with a token reply
    // (access_token "test-access-token", token_type "Bearer"); "userprofile" answers 200
    // with a small profile; "wallets/increment" answers 200 with an empty body; anything
    // else 404.
    ScriptedRestServer();
    explicit ScriptedRestServer(Options options);
    ~ScriptedRestServer();
    ScriptedRestServer(const ScriptedRestServer&) = delete;
    ScriptedRestServer& operator=(const ScriptedRestServer&) = delete;

    uint16_t port() const;
    // "http://127.0.0.1:<port>/" ("https://" with TLS): the "api_url" to configure.
    std::string baseUrl() const;
    std::string caFile() const;

    // path: without the leading '/' and without the query ("token", "userprofile", ...).
    void on(const std::string& method, const std::string& path, Reply reply);
    void on(const std::string& method, const std::string& path, Handler handler);

    std::vector<Request> requests() const;
    std::vector<Request> requestsTo(const std::string& path) const;
    bool waitForRequests(std::size_t count, double seconds = 10.0) const;

    static const char* defaultTokenReply();
    static const char* defaultProfileReply();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace testsupport
