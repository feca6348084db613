#pragma once
// Certificates made when the tests start: an authority, a server certificate it signed for
// 127.0.0.1 and localhost, and a self-signed impostor for the same names.

#include <string>

namespace Zestory::Testing {

struct TestCertificates {
    std::string caFile;  // PEM of the authority, for clients to trust
    std::string serverCertPem, serverKeyPem;
    std::string impostorCertPem, impostorKeyPem;
    std::string folder;  // where caFile is; removed when the test program ends

    TestCertificates() = default;
    TestCertificates(TestCertificates&&) = default;
    ~TestCertificates();

    // Made once per test program, in a temporary folder.
    static const TestCertificates& Get();
};

}  // namespace Zestory::Testing
