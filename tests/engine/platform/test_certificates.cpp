/*
 * Issues certificates with OpenSSL and hands them to the tests as PEM text, plus one file for the
 * authority. The first call to Get runs MakeAll, which creates each key and certificate through
 * Make, converts them to strings and frees the OpenSSL objects. Only the authority's certificate
 * is written to disk, in a temporary folder that the destructor removes at the end of the program.
 */
#include "test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Zestory::Testing {
namespace {

// Plain owning pointers without a destructor: whoever calls Make has to free both.
struct Issued {
    EVP_PKEY* key;
    X509* cert;
};

// Adds one extension from its text form. The context tells OpenSSL which certificates the text
// refers to: "hash" is computed from the subject's key, while "keyid" is taken from the issuer.
// Without an issuer the certificate stands in as its own.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) throw std::runtime_error("bad certificate extension");
    // Stores a copy at the end of the list, so the original is freed here.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// Signed by `issuer`, or by itself when there is none.
Issued Make(const char* commonName, bool authority, const Issued* issuer, long serial) {
    Issued made{EVP_EC_gen("P-256"), X509_new()};
    // Versions are counted from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(made.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(made.cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(made.cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(made.cert), 7L * 86400);
    // Has to come before the extensions, as the subject key identifier is a hash of this key.
    X509_set_pubkey(made.cert, made.key);
    X509_NAME* name = X509_get_subject_name(made.cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(made.cert, issuer ? X509_get_subject_name(issuer->cert) : name);
    X509* issuerCert = issuer ? issuer->cert : nullptr;
    AddExtension(made.cert, issuerCert, NID_subject_key_identifier, "hash");
    if (authority) {
        AddExtension(made.cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(made.cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(made.cert, issuerCert, NID_basic_constraints, "CA:FALSE");
        // The impostor carries these names too, so a client that checked only names would accept
        // it. What it lacks is the authority's signature.
        AddExtension(made.cert, issuerCert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        AddExtension(made.cert, issuerCert, NID_ext_key_usage, "serverAuth");
        if (issuer) AddExtension(made.cert, issuerCert, NID_authority_key_identifier, "keyid");
    }
    // Comes last because the signature covers everything set above.
    X509_sign(made.cert, issuer ? issuer->key : made.key, EVP_sha256());
    return made;
}

std::string CertPem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    // The pointer leads into the BIO's own memory, so the text is copied out before the BIO is
    // freed.
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, std::size_t(size));
    BIO_free(bio);
    return pem;
}

std::string KeyPem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    // With no cipher given, the key is written unencrypted and can be read back without a
    // password.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, std::size_t(size));
    BIO_free(bio);
    return pem;
}

TestCertificates MakeAll() {
    const Issued authority = Make("Zestory Test Authority", true, nullptr, 1);
    const Issued server = Make("127.0.0.1", false, &authority, 2);
    const Issued impostor = Make("127.0.0.1", false, nullptr, 3);
    TestCertificates made;
    made.serverCertPem = CertPem(server.cert);
    made.serverKeyPem = KeyPem(server.key);
    made.impostorCertPem = CertPem(impostor.cert);
    made.impostorKeyPem = KeyPem(impostor.key);
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/zestory-certs-XXXXXX";
    // mkdtemp replaces the X's in place, so `folder` holds the real name from here on.
    if (!mkdtemp(folder.data())) throw std::runtime_error("cannot make a folder for test certificates");
    made.folder = folder;
    made.caFile = folder + "/authority.pem";
    std::ofstream(made.caFile) << CertPem(authority.cert);
    for (const Issued* issued : {&authority, &server, &impostor}) {
        X509_free(issued->cert);
        EVP_PKEY_free(issued->key);
    }
    return made;
}

}  // namespace

TestCertificates::~TestCertificates() {
    if (folder.empty()) return;
    // With an error code remove_all reports a failure there instead of throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

const TestCertificates& TestCertificates::Get() {
    // Initialised once even if several threads arrive together, which matters because the mail
    // server's thread calls this too.
    static const TestCertificates certificates = MakeAll();
    return certificates;
}

}  // namespace Zestory::Testing
