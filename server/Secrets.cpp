/*
 * Wraps libsodium's password hashing, random source and SHA-256. Random bytes and digests leave
 * through one helper as hexadecimal text, and two secrets are compared by way of their digests.
 * Initialise must have succeeded before the other methods are used.
 */
#include "Secrets.h"

#include <sodium.h>

namespace {

std::string Hex(const unsigned char* pBytes, std::size_t pSize) {
    // sodium_bin2hex also writes a closing NUL: 16 bytes need 33 characters here, and pop_back
    // leaves 32.
    std::string hex(pSize * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), pBytes, pSize);
    hex.pop_back();
    return hex;
}

std::string RandomHex(std::size_t pBytes) {
    std::string bytes(pBytes, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace

// sodium_init answers 1 when it has already run, so a repeated call succeeds too.
bool Secrets::Initialise() { return sodium_init() >= 0; }

std::optional<std::string> Secrets::HashPassword(std::string_view pPassword) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, pPassword.data(), pPassword.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return std::nullopt;
    }
    return std::string(hash);
}

bool Secrets::VerifyPassword(const std::string& pHash, std::string_view pPassword) {
    // The stored text carries its own salt and limits, so hashes made under other limits still
    // verify.
    return crypto_pwhash_str_verify(pHash.c_str(), pPassword.data(), pPassword.size()) == 0;
}

std::string Secrets::RandomToken() { return RandomHex(32); }

std::string Secrets::RandomId() { return RandomHex(16); }

std::string Secrets::Digest(std::string_view pSecret) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(pSecret.data()), pSecret.size());
    return Hex(digest, sizeof digest);
}

bool Secrets::SameSecret(std::string_view pA, std::string_view pB) {
    // Compare digests, which have one length, so that the length leaks nothing either.
    const std::string a = Digest(pA);
    const std::string b = Digest(pB);
    // Both digests are 64 characters long, so one size serves both.
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}
