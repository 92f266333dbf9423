#pragma once
// TLS settings shared by the transports: the peer is always verified.
#include <openssl/ssl.h>

#include <string>

namespace plat::tls {

// Verify the peer against caFile (PEM) when it is not empty, the system store otherwise.
// False when the trust anchors could not be loaded (the handshake will then fail).
bool configureContext(SSL_CTX* ctx, const std::string& caFile);

// Per connection: SNI (for host names) and host-name or IP-address verification.
bool configureClient(SSL* ssl, const std::string& host);

} // namespace plat::tls
