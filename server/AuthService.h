#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "ApiAnswer.h"

class ConnectionPool;
class MailOutbox;
class SqlConnection;
struct ServerConfig;

// Logging in (which creates the account on first use), the reset mail and the
// new password it leads to. Password hashes run outside any transaction, so
// that a slow hash never holds the store's write lock.
class AuthService {
public:
    using Json = nlohmann::ordered_json;

    enum class ResetOutcome { Done, BadPassword, Expired };

    AuthService(ConnectionPool& pPool, const ServerConfig& pConfig, MailOutbox& pOutbox, std::string pLinkOrigin);

    ApiAnswer Enter(const Json& pBody, const std::string& pAddress);
    ApiAnswer ForgotPassword(const Json& pBody, const std::string& pAddress);
    ResetOutcome ResetPassword(const std::string& pCode, const std::string& pPassword);

private:
    ApiAnswer OpenSession(SqlConnection& pConnection, const std::string& pAccountId, const std::string& pEmail,
                          const std::string& pLocale);
    ApiAnswer RefuseUnknownAccount(const std::string& pAddress);
    ApiAnswer RefuseLogin(SqlConnection& pConnection, const std::string& pEmail, const std::string& pAddress);
    void SendResetMail(const std::string& pEmail, const std::string& pLocale, const std::string& pCode);

    ConnectionPool& pool;
    const ServerConfig& config;
    MailOutbox& outbox;
    std::string linkOrigin;
};
