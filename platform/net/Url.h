#pragma once
// URL parsing and the transport rules shared by the WebSocket client, the HTTP client and
// the file downloader.
#include <cstdint>
#include <optional>
#include <string>

namespace plat {

struct Url {
    std::string scheme; // lower case: "ws", "wss", "http", "https", ...
    std::string host; // without brackets for IPv6 literals
    uint16_t port = 0; // explicit port, or the scheme's default
    std::string target; // path and query, at least "/"

    bool secure() const { return scheme == "wss" || scheme == "https"; }
};

// Parses an absolute URL. Returns nothing when it is not a well-formed URL with a host.
std::optional<Url> parseUrl(const std::string& text);

// True for "localhost", 127.0.0.0/8 and ::1.
bool isLoopbackHost(const std::string& host);

// Why a URL may not be used by a transport; empty when it may.
// allowed: the insecure scheme ("ws" or "http") and its secure form ("wss" or "https").
// The insecure scheme is accepted only towards a loopback host.
std::string checkTransportUrl(
    const std::string& text, const std::string& insecureScheme, const std::string& secureScheme, Url* parsed = nullptr);

// Percent-encodes every byte outside the unreserved characters (A-Z a-z 0-9 - . _ ~).
std::string percentEncode(const std::string& text);

} // namespace plat
