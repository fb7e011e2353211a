#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "AccountStore.h"
#include "account/messages/KidMessage.h"
#include "ApiAnswer.h"
#include "RequestReader.h"

class MailOutbox;
struct ServerConfig;

// The account requests that read and change the store: fetch, kids, events,
// tickets and logout. Each runs on the caller's open transaction, the same
// whether it came alone or inside a chain.
class AccountApi {
public:
    using Json = nlohmann::ordered_json;

    struct Session {
        std::string accountId;
        std::string tokenHash;
        // Last used long enough ago to be marked used again.
        bool stale = false;
    };

    // pLinkOrigin starts the picture addresses; the configuration's support
    // address (may be empty) receives a copy of every ticket, and its quotas
    // bound what one account or address may store.
    AccountApi(std::string pLinkOrigin, MailOutbox& pOutbox, const ServerConfig& pConfig);

    // The session of a token, or none for a missing, unknown or expired one.
    static std::optional<Session> Authenticate(AccountStore& pStore, const std::optional<std::string>& pToken,
                                               std::int64_t pNow);
    // Marks a stale session used (a write).
    static void Touch(AccountStore& pStore, const Session& pSession, std::int64_t pNow);

    ApiAnswer Fetch(AccountStore& pStore, const Session& pSession) const;
    // The kid bodies are read before the transaction (RequestReader::ReadKid):
    // their states are the largest part of a chain.
    ApiAnswer CreateKid(AccountStore& pStore, const RequestReader::KidBody& pBody, std::int64_t pNow) const;
    ApiAnswer UpdateKid(AccountStore& pStore, const std::string& pKidId, const RequestReader::KidBody& pBody,
                        std::int64_t pNow) const;
    // Events of the account's own kids only.
    ApiAnswer Events(AccountStore& pStore, const Json& pBody, std::int64_t pNow) const;
    // pAddress is the client's, whose tickets and mails are counted.
    ApiAnswer Support(AccountStore& pStore, const Json& pBody, std::int64_t pNow, const std::string& pAddress) const;
    ApiAnswer Logout(AccountStore& pStore, const Json& pBody) const;

    // A session is dropped after this long without use.
    static constexpr std::int64_t kSessionLifetime = 365 * 86400;
    // The counter of mails sent on behalf of an address (resets and tickets).
    static std::string MailSubject(const std::string& pAddress) { return "mails-for:" + pAddress; }

private:
    // A stored kid in the form the app's messages carry it.
    KidMessage MessageOf(const AccountStore::Kid& pKid) const;
    Json KidAnswer(const AccountStore::Kid& pKid) const;
    static std::string NameKey(const std::string& pFirstName);
    // True when pState was last changed before the stored state.
    static bool IsOlderState(const std::string& pState, const std::optional<std::string>& pStored);
    // A refusal when the account would hold more kids or more characters of
    // states and pictures than its quota with pKid stored as it is now.
    std::optional<ApiAnswer> OverKidQuota(AccountStore& pStore, const AccountStore::Kid& pKid, bool pCounts) const;

    std::string linkOrigin;
    MailOutbox& outbox;
    std::string supportAddress;
    const ServerConfig& config;
};
