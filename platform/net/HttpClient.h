#pragma once
// Asynchronous HTTP client (GET and POST) with its own network thread. Each reply is
// delivered exactly once, on the engine thread, through the scheduler's
// run-on-the-engine-thread queue; never from inside send().
//
// - Only http:// and https:// URLs; http:// only towards a loopback host. A refused URL is
//   answered with status 0 (asynchronously, like every reply).
// - Requests to a loopback host never go through a proxy; others follow the environment's
//   proxy settings (http_proxy, https_proxy, no_proxy).
// - TLS verifies the peer and the host name (against caFile when set, the system store
//   otherwise). Redirects are not followed (a 3xx is handed back as it is).
// - Status 0 means there was no reply: refused URL, resolve/connect failure, time-out,
//   TLS failure, reply over the size cap, client shut down.
// - Headers are texts "Name:value", sent in the given order. Neither URLs nor header values
//   are logged.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    std::vector<std::string> headers; // "Name:value", in order
    std::string body; // POST body
    double connectTimeout = 10.0; // seconds
    double totalTimeout = 30.0; // seconds, whole exchange
    std::size_t maxResponseSize = 8u << 20; // bytes of the reply body
    std::string caFile; // empty = system trust store
    // When set, the reply body is written to this file (created or truncated) instead of
    // HttpResponse::body; the file is complete and closed when the callback runs.
    std::string outputFile;
};

struct HttpResponse {
    long status = 0; // HTTP status, 0 when there was no reply
    std::string body; // reply body (empty when status is 0)
    std::string error; // short reason when status is 0 (never contains the URL)
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
public:
    HttpClient();
    // Pending requests are answered with status 0 (their callbacks still run on the engine
    // thread if it drains its queue afterwards).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client, created on first use.
    static HttpClient& getInstance();

    // Any thread. The callback runs once on the engine thread.
    void send(HttpRequest request, HttpCallback callback);
    void get(const std::string& url, const std::vector<std::string>& headers, HttpCallback callback);
    void post(const std::string& url, const std::vector<std::string>& headers, const std::string& body,
        HttpCallback callback);

    // Requests handed over and not yet answered (for tests and diagnostics).
    std::size_t pendingCount() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace plat
