/*
 * Sets the certificate rules for a TLS client: configureContext fixes what the context trusts,
 * then configureClient tells a connection made from it which peer to expect, which must happen
 * before the handshake.
 */
#include "platform/net/TlsSetup.h"

#include <openssl/x509v3.h>

#include <boost/asio/ip/address.hpp>

namespace plat::tls {

bool configureContext(SSL_CTX* ctx, const std::string& caFile) {
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    if (!caFile.empty()) return SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr) == 1;
    return SSL_CTX_set_default_verify_paths(ctx) == 1;
}

bool configureClient(SSL* ssl, const std::string& host) {
    boost::system::error_code ec;
    // Parsing only tells an IP literal from a name, so an IPv6 host must arrive without brackets.
    boost::asio::ip::make_address(host, ec);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    if (!ec) { // an IP address: no SNI, the certificate must name the address
        return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    }
    if (SSL_set_tlsext_host_name(ssl, host.c_str()) != 1) return false;
    // "*.example.org" can still match a host name, while "w*.example.org" cannot.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set1_host(ssl, host.c_str()) == 1;
}

} // namespace plat::tls
