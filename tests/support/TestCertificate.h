#pragma once
// A self-signed certificate made at run time (OpenSSL API), for TLS tests.
#include <string>
#include <vector>

namespace testsupport {

struct TestCertificate {
    std::string certificatePem;
    std::string privateKeyPem;

    // names: DNS names and IP addresses for the subject alternative names; the first one is
    // also the common name.
    static TestCertificate make(const std::vector<std::string>& names);
};

// Writes text to a new file in the temporary directory and returns its path.
std::string writeTempFile(const std::string& stem, const std::string& text);

} // namespace testsupport
