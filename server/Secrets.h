#pragma once

#include <optional>
#include <string>
#include <string_view>

// Passwords, session tokens, reset codes and the API key check, on libsodium.
// A password is kept only as its Argon2id hash; a token or code only as its
// SHA-256, so that a copy of the store opens no session.
class Secrets {
public:
    // Initialises libsodium; false when it cannot run.
    static bool Initialise();

    // Argon2id (crypto_pwhash_str) at the interactive limits; none when out of
    // memory. Run through the HashQueue, which bounds how many run at once.
    static std::optional<std::string> HashPassword(std::string_view pPassword);
    static bool VerifyPassword(const std::string& pHash, std::string_view pPassword);

    // 256 random bits in hexadecimal: session tokens and reset codes.
    static std::string RandomToken();
    // 128 random bits in hexadecimal: ids of accounts, kids and records.
    static std::string RandomId();
    // SHA-256 in hexadecimal: what the store keeps of a token or a code.
    static std::string Digest(std::string_view pSecret);
    // Comparison whose time does not depend on where the texts differ.
    static bool SameSecret(std::string_view pA, std::string_view pB);
};
