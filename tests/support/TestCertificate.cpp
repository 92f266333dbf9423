/*
 * Makes a fresh P-256 key and a certificate signed with it, returns both as PEM text, and can put
 * text into a temporary file. Names and extensions are filled in before signing, because the
 * signature covers them; the PEM text is then read back from memory BIOs. Process-wide atomic
 * counters keep serial numbers and file names apart between calls.
 */
#include "tests/support/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include <boost/asio/ip/address.hpp>

namespace testsupport {

namespace {

std::string bioText(BIO* bio) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    // The bytes belong to the BIO, so they are copied out while it still lives.
    return std::string(data, static_cast<size_t>(n));
}

void addExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate stands as both issuer and subject, since it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) throw std::runtime_error("certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

} // namespace

TestCertificate TestCertificate::make(const std::vector<std::string>& names) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!key) throw std::runtime_error("key generation failed");
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    // Versions count from 0: 2 means X.509 v3, which extensions need.
    X509_set_version(cert.get(), 2);
    static std::atomic<long> serial{1};
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // Starts an hour back, so a peer whose clock runs slightly behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    std::string cn = names.empty() ? "test" : names.front();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    std::string san;
    for (const auto& n : names) {
        boost::system::error_code ec;
        boost::asio::ip::make_address(n, ec);
        san += (san.empty() ? "" : ",") + std::string(ec ? "DNS:" : "IP:") + n;
    }
    if (!san.empty()) addExtension(cert.get(), NID_subject_alt_name, san);
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    if (!X509_sign(cert.get(), key.get(), EVP_sha256())) throw std::runtime_error("sign failed");

    TestCertificate out;
    std::unique_ptr<BIO, decltype(&BIO_free)> cb(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(cb.get(), cert.get());
    out.certificatePem = bioText(cb.get());
    std::unique_ptr<BIO, decltype(&BIO_free)> kb(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(kb.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    out.privateKeyPem = bioText(kb.get());
    return out;
}

std::string writeTempFile(const std::string& stem, const std::string& text) {
    static std::atomic<int> counter{0};
    // The process id separates processes and the counter separates calls: stem ca in process 42
    // gives ca-42-0, then ca-42-1.
    auto path = std::filesystem::temp_directory_path()
        / (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return path.string();
}

} // namespace testsupport
