/*
 * Splits a URL with libcurl's parser and decides whether a transport may use it. checkTransportUrl
 * is the gate: it runs parseUrl, then tests scheme, loopback rule and port in that order, and its
 * result is the reason for refusal or an empty string. Hosts and schemes are lowered before they
 * are compared.
 */
#include "platform/net/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace plat {

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

uint16_t defaultPort(const std::string& scheme) {
    if (scheme == "ws" || scheme == "http") return 80;
    if (scheme == "wss" || scheme == "https") return 443;
    // Zero marks a scheme without a known port; checkTransportUrl turns it into "no port" unless
    // the URL names one.
    return 0;
}

// Owns the libcurl handle for one parse. part() copies the text before freeing libcurl's buffer
// and yields nothing for a component that is absent.
struct CurlUrl {
    CURLU* h = curl_url();
    ~CurlUrl() { curl_url_cleanup(h); }
    std::optional<std::string> part(CURLUPart what, unsigned flags = 0) const {
        char* out = nullptr;
        if (curl_url_get(h, what, &out, flags) != CURLUE_OK || !out) return std::nullopt;
        std::string s(out);
        curl_free(out);
        return s;
    }
};

} // namespace

std::optional<Url> parseUrl(const std::string& text) {
    if (text.empty() || text.size() > 8192) return std::nullopt;
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7f) return std::nullopt; // no spaces, controls or raw UTF-8
    CurlUrl u;
    if (!u.h) return std::nullopt;
    // The flag lets libcurl parse schemes it cannot transfer itself; the choice of allowed schemes
    // is left to checkTransportUrl.
    if (curl_url_set(u.h, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
    Url url;
    auto scheme = u.part(CURLUPART_SCHEME);
    auto host = u.part(CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    url.scheme = lower(*scheme);
    url.host = lower(*host);
    // "[::1]" becomes "::1", the form needed for name resolution and address checks.
    if (url.host.size() > 2 && url.host.front() == '[' && url.host.back() == ']')
        url.host = url.host.substr(1, url.host.size() - 2);
    if (auto user = u.part(CURLUPART_USER)) return std::nullopt; // no credentials in URLs
    if (auto port = u.part(CURLUPART_PORT)) {
        long p = std::strtol(port->c_str(), nullptr, 10);
        if (p <= 0 || p > 65535) return std::nullopt;
        url.port = static_cast<uint16_t>(p);
    } else {
        url.port = defaultPort(url.scheme);
    }
    url.target = u.part(CURLUPART_PATH).value_or("/");
    if (url.target.empty()) url.target = "/";
    if (auto query = u.part(CURLUPART_QUERY)) url.target += "?" + *query;
    return url;
}

bool isLoopbackHost(const std::string& hostIn) {
    std::string host = lower(hostIn);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "localhost" || host == "::1" || host == "0:0:0:0:0:0:0:1") return true;
    // 127.0.0.0/8 written as a dotted quad.
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    size_t i = 0;
    while (i <= host.size()) {
        size_t j = host.find('.', i);
        if (j == std::string::npos) j = host.size();
        std::string piece = host.substr(i, j - i);
        if (piece.empty() || piece.size() > 3
            || !std::all_of(piece.begin(), piece.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })
            || std::stoi(piece) > 255)
            return false;
        ++parts;
        i = j + 1;
    }
    return parts == 4;
}

std::string checkTransportUrl(
    const std::string& text, const std::string& insecureScheme, const std::string& secureScheme, Url* parsed) {
    auto url = parseUrl(text);
    if (!url) return "malformed URL";
    if (url->scheme != insecureScheme && url->scheme != secureScheme) return "scheme not allowed";
    if (url->scheme == insecureScheme && !isLoopbackHost(url->host))
        return "unencrypted connection to a non-loopback host refused";
    if (url->port == 0) return "no port";
    // The caller's Url is written only once every check has passed.
    if (parsed) *parsed = *url;
    return {};
}

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type keeps the table index in range for bytes above 127: 0xC3 gives indexes 12
    // and 3, so "%C3".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace plat
