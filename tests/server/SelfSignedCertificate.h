#pragma once

#include <string>

// A throwaway certificate for 127.0.0.1 and its key, written as PEM files in a
// folder, made with OpenSSL for a test of direct HTTPS.
class SelfSignedCertificate {
public:
    explicit SelfSignedCertificate(const std::string& pFolder);

    const std::string& CertificatePath() const { return certificatePath; }
    const std::string& KeyPath() const { return keyPath; }

private:
    std::string certificatePath;
    std::string keyPath;
};
