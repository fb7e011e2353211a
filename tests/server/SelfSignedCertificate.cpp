/*
 * Builds an EC key and a certificate signed with that same key, then writes both as PEM files into
 * the given folder. The constructor does all of it in one go: fill in the fields, add the
 * extensions through AddExtension, sign, and open the files only once the signature exists.
 * OpenSSL objects and files sit in unique_ptr with Closer, so an exception half-way still releases
 * them.
 */
#include "SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// One deleter for four handle types: unique_ptr picks the overload by pointer type and skips null,
// so fclose is not called when fopen failed.
struct Closer {
    void operator()(EVP_PKEY* pKey) const { EVP_PKEY_free(pKey); }
    void operator()(X509* pCertificate) const { X509_free(pCertificate); }
    void operator()(X509_EXTENSION* pExtension) const { X509_EXTENSION_free(pExtension); }
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

// The certificate stands as both issuer and subject in the context, as it signs itself.
// X509_add_ext stores a copy, so the local extension is still freed here; -1 appends it at the
// end.
void AddExtension(X509* pCertificate, int pNid, const char* pValue) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, pCertificate, pCertificate, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, Closer> extension(X509V3_EXT_conf_nid(nullptr, &context, pNid, pValue));
    if (!extension || !X509_add_ext(pCertificate, extension.get(), -1)) throw std::runtime_error("X509 extension");
}

}  // namespace

SelfSignedCertificate::SelfSignedCertificate(const std::string& pFolder)
    : certificatePath(pFolder + "/cert.pem"), keyPath(pFolder + "/key.pem") {
    std::unique_ptr<EVP_PKEY, Closer> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, Closer> certificate(X509_new());
    if (!key || !certificate) throw std::runtime_error("OpenSSL could not make a key");
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Starting an hour back keeps the certificate valid for a clock that runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 86400);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    // TLS clients match an IP address against this extension.
    AddExtension(certificate.get(), NID_subject_alt_name, "IP:127.0.0.1");
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    // The signature covers every field above, so nothing in the certificate may change after it.
    if (!X509_sign(certificate.get(), key.get(), EVP_sha256())) throw std::runtime_error("OpenSSL could not sign");

    std::unique_ptr<std::FILE, Closer> keyFile(std::fopen(keyPath.c_str(), "w"));
    std::unique_ptr<std::FILE, Closer> certificateFile(std::fopen(certificatePath.c_str(), "w"));
    if (!keyFile || !certificateFile ||
        !PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) ||
        !PEM_write_X509(certificateFile.get(), certificate.get())) {
        throw std::runtime_error("cannot write the certificate");
    }
}
