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

    // pLinkOrigin starts the picture addresses; pSupportAddress (may be empty)
    // receives a copy of every ticket.
    AccountApi(std::string pLinkOrigin, MailOutbox& pOutbox, std::string pSupportAddress);

    // The session of a token, or none for a missing, unknown or expired one.
    static std::optional<Session> Authenticate(AccountStore& pStore, const std::optional<std::string>& pToken,
                                               std::int64_t pNow);
    // Marks a stale session used (a write).
    static void Touch(AccountStore& pStore, const Session& pSession, std::int64_t pNow);

    // pKnown: the kids the device is current on, answered without their state.
    ApiAnswer Fetch(AccountStore& pStore, const Session& pSession,
                    const RequestReader::KnownRevisions& pKnown = {}) const;
    // The kid bodies are read before the transaction (RequestReader::ReadKid):
    // their states are the largest part of a chain.
    ApiAnswer CreateKid(AccountStore& pStore, const RequestReader::KidBody& pBody, std::int64_t pNow) const;
    ApiAnswer UpdateKid(AccountStore& pStore, const std::string& pKidId, const RequestReader::KidBody& pBody,
                        std::int64_t pNow) const;
    ApiAnswer Events(AccountStore& pStore, const Json& pBody, std::int64_t pNow) const;
    ApiAnswer Support(AccountStore& pStore, const Json& pBody, std::int64_t pNow) const;
    ApiAnswer Logout(AccountStore& pStore, const Json& pBody) const;

    // A session is dropped after this long without use.
    static constexpr std::int64_t kSessionLifetime = 365 * 86400;
    // The previous revisions a kid keeps.
    static constexpr std::size_t kMaxHistory = 64;

private:
    // A stored kid in the form the app's messages carry it.
    KidMessage MessageOf(const AccountStore::Kid& pKid) const;
    // The kid as a fetch answers it, with its revision and history.
    Json FullKid(const AccountStore::Kid& pKid) const;
    static Json StoredAnswer(const AccountStore::Kid& pKid);
    static std::string NameKey(const std::string& pFirstName);
    static AccountStore::Kid InsertKid(AccountStore& pStore, const std::string& pAccountId,
                                       const RequestReader::KidBody& pBody, std::int64_t pNow);
    // The change of a creation that names an existing kid, and of an update.
    static void ApplyToMatch(AccountStore::Kid& pKid, const RequestReader::KidBody& pBody);
    static void ApplyUpdate(AccountStore::Kid& pKid, const RequestReader::KidBody& pBody);
    // A new revision, the current one going to the front of the history.
    static void NextRevision(AccountStore::Kid& pKid);
    // A write that lost the race to another request is made again on the newer copy, this often at most.
    static constexpr int kMaxWriteAttempts = 16;
    // True when pState was last changed before the stored state.
    static bool IsOlderState(const std::string& pState, const std::optional<std::string>& pStored);

    std::string linkOrigin;
    MailOutbox& outbox;
    std::string supportAddress;
};
