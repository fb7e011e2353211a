#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "ApiAnswer.h"
#include "HashQueue.h"

class AccountStore;
class ConnectionPool;
class MailOutbox;
class SqlConnection;
struct ServerConfig;

// Logging in (which creates the account on first use), the reset mail and the
// new password it leads to. Password hashes run outside any transaction, so
// that a slow hash never holds the store's write lock, and through one
// bounded queue, so that a flood of them answers "busy" instead of making
// everyone wait. Every limit is counted in the store before the hash runs.
class AuthService {
public:
    using Json = nlohmann::ordered_json;

    enum class ResetOutcome { Done, BadPassword, Expired, TooManyTries, Busy };

    AuthService(ConnectionPool& pPool, const ServerConfig& pConfig, MailOutbox& pOutbox, std::string pLinkOrigin);

    ApiAnswer Enter(const Json& pBody, const std::string& pAddress);
    ApiAnswer ForgotPassword(const Json& pBody, const std::string& pAddress);
    ResetOutcome ResetPassword(const std::string& pCode, const std::string& pPassword, const std::string& pAddress);

private:
    // The limits an attempt was counted against, to give back when it does not count.
    struct Reservation {
        std::vector<std::string> subjects;
        std::int64_t retryAt = 0;
        bool allowed = true;
    };

    // Counts the attempt against each (subject, window, limit); when one
    // refuses, the others are given back.
    static Reservation Reserve(AccountStore& pStore,
                               const std::vector<std::tuple<std::string, std::int64_t, std::int64_t>>& pLimits,
                               std::int64_t pNow);
    void GiveBack(const std::vector<std::string>& pSubjects);
    // Runs pStep in a write transaction of its own.
    template <typename Step>
    auto InWriteTransaction(Step pStep);
    // The password hash or check through the queue; false when the queue was full.
    bool Hash(const std::function<void()>& pJob);

    ApiAnswer CreateAccount(const std::string& pEmail, const std::string& pPassword, const std::string& pLocale,
                            const std::vector<std::string>& pReserved, const std::string& pAddress);
    ApiAnswer OpenSession(SqlConnection& pConnection, const std::string& pAccountId, const std::string& pEmail,
                          const std::string& pLocale, const std::string& pAddress);
    bool SendResetMail(const std::string& pEmail, const std::string& pLocale, const std::string& pCode);

    ConnectionPool& pool;
    const ServerConfig& config;
    MailOutbox& outbox;
    std::string linkOrigin;
    HashQueue hashes;
};
