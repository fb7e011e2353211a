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

    // pKnown: the kids the device is current on, answered without their state.
    ApiAnswer Fetch(AccountStore& pStore, const Session& pSession,
                    const RequestReader::KnownRevisions& pKnown = {}) const;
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
    // The previous revisions a kid keeps.
    static constexpr std::size_t kMaxHistory = 256;

private:
    // A stored kid in the form the app's messages carry it.
    KidMessage MessageOf(const AccountStore::Kid& pKid) const;
    // The kid as a fetch answers it, with its revision and history.
    Json FullKid(const AccountStore::Kid& pKid) const;
    static Json StoredAnswer(const AccountStore::Kid& pKid);
    static std::string NameKey(const std::string& pFirstName);
    // A kid of pAccountId as pBody gives it, last in the account's order; its id, revision and activity are the caller's.
    static AccountStore::Kid KidOfBody(AccountStore& pStore, const std::string& pAccountId, const RequestReader::KidBody& pBody);
    static AccountStore::Kid InsertKid(AccountStore& pStore, const std::string& pAccountId,
                                       const RequestReader::KidBody& pBody, std::int64_t pNow);
    // A kid a device agreed on with this store before it was put back from an
    // older copy: stored again under the device's id, after the revision the
    // device came from. None when the id is not one this store could have made
    // or another account holds it.
    std::optional<ApiAnswer> PutBack(AccountStore& pStore, const std::string& pAccountId, const std::string& pKidId,
                                     const RequestReader::KidBody& pBody, std::int64_t pNow) const;
    // The change of a creation that names an existing kid, and of an update.
    static void ApplyToMatch(AccountStore::Kid& pKid, const RequestReader::KidBody& pBody);
    // pStored with the drawing records of pNew it lacks in front, and the later of their times.
    static std::string JoinStates(const std::string& pStored, const std::string& pNew);
    static void ApplyUpdate(AccountStore::Kid& pKid, const RequestReader::KidBody& pBody);
    // Keeps the digests of the drawing records the new state lost against pOldState.
    static void NoteRemoved(AccountStore::Kid& pKid, const std::optional<std::string>& pOldState);
    static constexpr std::size_t kMaxDeleted = 4096;
    // A new revision, the current one going to the front of the history and
    // pAlsoAfter (other revisions the new copy came after) to its end.
    static void NextRevision(AccountStore::Kid& pKid, const std::vector<std::string>& pAlsoAfter = {});
    // A write that lost the race to another request is made again on the newer copy, this often at most.
    static constexpr int kMaxWriteAttempts = 16;
    // A refusal when the account would hold more kids (pCounts: one more) or
    // more characters of states and pictures than its quota, with pSize
    // characters stored for pKidId (empty: a new kid).
    std::optional<ApiAnswer> OverKidQuota(AccountStore& pStore, const std::string& pAccountId,
                                          const std::string& pKidId, std::int64_t pSize, bool pCounts) const;

    std::string linkOrigin;
    MailOutbox& outbox;
    std::string supportAddress;
    const ServerConfig& config;
};
