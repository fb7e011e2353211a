#include "AccountApi.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "MailOutbox.h"
#include "account/FileManager.h"
#include "account/messages/KidLineage.h"
#include "account/KidState.h"
#include "account/NameFold.h"
#include "account/messages/EncodeJSON.h"
#include "RequestReader.h"
#include "Secrets.h"
#include "ServerConfig.h"

namespace {

constexpr std::int64_t kTouchInterval = 86400;
constexpr std::int64_t kDay = 86400;

// One answer for a missing, unknown or expired token, so the client cannot tell which it was.
ApiAnswer Unauthorized() { return ApiAnswer::Error(401, "not logged in"); }

ApiAnswer OverQuota(const std::string& pReason, std::optional<std::int64_t> pRetryAt, std::int64_t pNow) {
    ApiAnswer answer = ApiAnswer::Error(pRetryAt ? 429 : 403, pReason);
    if (pRetryAt) answer.retryAfter = static_cast<int>(std::max<std::int64_t>(1, *pRetryAt - pNow));
    return answer;
}

std::int64_t StoredSize(const std::optional<std::string>& pState, const std::optional<std::string>& pPicture) {
    return static_cast<std::int64_t>(pState.value_or("").size() + pPicture.value_or("").size());
}

// A kid other requests kept changing under every try of this one.
ApiAnswer Busy() {
    ApiAnswer answer = ApiAnswer::Error(503, "the server is busy, try again");
    answer.retryAfter = 1;
    return answer;
}

}  // namespace

AccountApi::AccountApi(std::string pLinkOrigin, MailOutbox& pOutbox, const ServerConfig& pConfig)
    : linkOrigin(std::move(pLinkOrigin)), outbox(pOutbox), supportAddress(pConfig.supportAddress), config(pConfig) {}

std::optional<ApiAnswer> AccountApi::OverKidQuota(AccountStore& pStore, const std::string& pAccountId,
                                                  const std::string& pKidId, std::int64_t pSize, bool pCounts) const {
    // Concurrent chains of one account check one after the other.
    pStore.LockAccount(pAccountId);
    if (pCounts && pStore.ActiveKidCount(pAccountId) >= config.maxKidsPerAccount) {
        return OverQuota("the account holds as many kids as it may", std::nullopt, 0);
    }
    if (pStore.KidBytes(pAccountId, pKidId) + pSize > config.maxKidBytesPerAccount) {
        return OverQuota("the account's drawings fill its space on this server", std::nullopt, 0);
    }
    return std::nullopt;
}

std::optional<AccountApi::Session> AccountApi::Authenticate(AccountStore& pStore,
                                                            const std::optional<std::string>& pToken,
                                                            std::int64_t pNow) {
    // The length is checked before hashing, so an oversized token costs neither a digest nor a
    // lookup.
    if (!pToken || pToken->empty() || pToken->size() > 256) return std::nullopt;
    Session session;
    // Sessions are looked up by digest; the token itself is not passed to the store.
    session.tokenHash = Secrets::Digest(*pToken);
    const auto found = pStore.FindSession(session.tokenHash, pNow - kSessionLifetime);
    if (!found) return std::nullopt;
    session.accountId = found->first;
    // With pNow at 1,000,000, a last use before 913,600 is stale; one at exactly 913,600 is not.
    session.stale = found->second < pNow - kTouchInterval;
    return session;
}

void AccountApi::Touch(AccountStore& pStore, const Session& pSession, std::int64_t pNow) {
    if (pSession.stale) pStore.TouchSession(pSession.tokenHash, pNow);
}

// The same fold as the app's, so that both agree on which names are one kid.
std::string AccountApi::NameKey(const std::string& pFirstName) { return NameFold::Key(pFirstName); }

KidMessage AccountApi::MessageOf(const AccountStore::Kid& pKid) const {
    KidMessage message;
    message.id = pKid.id;
    message.firstName = pKid.firstName;
    message.gender = pKid.gender;
    // The address needs both the picture and its version. A new picture gets a new random version,
    // so its address changes with it.
    message.pictureUrl = pKid.picture && pKid.pictureVersion
                             ? linkOrigin + "/pictures/" + pKid.id + "/" + *pKid.pictureVersion + ".png"
                             : std::string();
    // Stored states were read by the same reader when they came in.
    if (pKid.state) message.state = FileManager::DeserializeDataFromString<KidState>(*pKid.state);
    return message;
}

AccountApi::Json AccountApi::FullKid(const AccountStore::Kid& pKid) const {
    Json kid = EncodeJSON::CreateAnswer_Fetch(std::nullopt, std::nullopt, {MessageOf(pKid)})["kids"][0];
    kid["revision"] = pKid.revision;
    kid["history"] = pKid.history;
    // What the server's copies deleted: a device whose copy they do not follow
    // (a store put back from an older backup) still takes these deletions.
    if (!pKid.deleted.empty()) kid["deleted"] = pKid.deleted;
    // Only a stale update meets a deleted kid: it learns the kid is gone.
    if (!pKid.active) kid["active"] = false;
    return kid;
}

// What a stored change answers: the device has the rest.
AccountApi::Json AccountApi::StoredAnswer(const AccountStore::Kid& pKid) {
    return Json{{"kid", Json{{"id", pKid.id}, {"revision", pKid.revision}, {"firstName", pKid.firstName}}}};
}

ApiAnswer AccountApi::Fetch(AccountStore& pStore, const Session& pSession,
                            const RequestReader::KnownRevisions& pKnown) const {
    const auto account = pStore.FindAccount(pSession.accountId);
    if (!account) return Unauthorized();
    Json answer = EncodeJSON::CreateAnswer_Fetch(account->email, account->locale, {});
    Json& kids = answer["kids"];
    // Listed without states when some may be skipped: the others' are read
    // one by one, at the listed revision.
    const bool skipping = !pKnown.empty();
    for (auto& kid : pStore.ActiveKidsToShow(pSession.accountId, !skipping)) {
        const auto found = pKnown.find(kid.id);
        if (found != pKnown.end() && found->second == kid.revision) {
            kids.push_back(Json{{"id", kid.id}, {"revision", kid.revision}, {"unchanged", true}});
            continue;
        }
        if (skipping) {
            auto state = pStore.StateAt(kid.id, kid.revision);
            // Changed since the list was read (another writer, on PostgreSQL): the whole newer kid.
            if (!state) {
                auto newer = pStore.FindKid(pSession.accountId, kid.id);
                if (!newer || !newer->active) continue;
                kid = std::move(*newer);
            } else {
                kid.state = std::move(*state);
            }
        }
        kids.push_back(FullKid(kid));
    }
    // A kid the device knows that was deleted since is told apart from one this
    // store never had (put back from an older copy): the device sends the latter again.
    for (const auto& [id, revision] : pKnown) {
        const bool listed = std::any_of(kids.begin(), kids.end(), [&id](const Json& pKid) { return pKid["id"] == id; });
        if (listed) continue;
        const auto kid = pStore.FindKid(pSession.accountId, id);
        // Whole, once: what it had and what its copies had deleted tell a copy
        // put back from before the deletion from drawings made on it since.
        if (kid && !kid->active) kids.push_back(FullKid(*kid));
    }
    return ApiAnswer::Ok(std::move(answer));
}

void AccountApi::NextRevision(AccountStore::Kid& pKid, const std::vector<std::string>& pAlsoAfter) {
    std::vector<std::string> before = pKid.history;
    if (!pKid.revision.empty()) before.insert(before.begin(), pKid.revision);
    pKid.history = KidLineage::JoinHistories(before, pAlsoAfter, kMaxHistory);
    pKid.revision = Secrets::RandomId();
}

void AccountApi::NoteRemoved(AccountStore::Kid& pKid, const std::optional<std::string>& pOldState) {
    if (!pOldState || !pKid.state || *pOldState == *pKid.state) return;
    const auto before = FileManager::DeserializeDataFromString<KidState>(*pOldState);
    const auto after = FileManager::DeserializeDataFromString<KidState>(*pKid.state);
    if (!before || !after) return;
    for (const auto shelf : {&KidState::LibertyList, &KidState::TutoList}) {
        for (const auto& record : KidLineage::Removed((*before).*shelf, (*after).*shelf)) {
            const std::string digest = KidLineage::RecordDigest(record);
            if (std::find(pKid.deleted.begin(), pKid.deleted.end(), digest) == pKid.deleted.end()) {
                pKid.deleted.push_back(digest);
            }
        }
    }
    if (pKid.deleted.size() > kMaxDeleted) {
        pKid.deleted.erase(pKid.deleted.begin(), pKid.deleted.end() - static_cast<std::ptrdiff_t>(kMaxDeleted));
    }
}

std::string AccountApi::JoinStates(const std::string& pStored, const std::string& pNew) {
    const auto stored = FileManager::DeserializeDataFromString<KidState>(pStored);
    auto joined = FileManager::DeserializeDataFromString<KidState>(pNew);
    if (!stored || !joined) return pStored;
    for (const auto shelf : {&KidState::LibertyList, &KidState::TutoList}) {
        auto& records = (*joined).*shelf;
        const auto added = KidLineage::Removed(records, (*stored).*shelf);
        records = (*stored).*shelf;
        records.insert(records.begin(), added.begin(), added.end());
    }
    if (joined->lastUpdate < stored->lastUpdate) joined->lastUpdate = stored->lastUpdate;
    joined->totalTime = std::max(joined->totalTime, stored->totalTime);
    return FileManager::SerializeDataToString(*joined).value_or(pStored);
}

void AccountApi::ApplyToMatch(AccountStore::Kid& pKid, const RequestReader::KidBody& pBody) {
    if (pBody.gender) pKid.gender = *pBody.gender;
    // A creation knows nothing of the kid it meets: its drawings join the
    // stored ones, none of which it may take away.
    if (pBody.state) pKid.state = pKid.state ? JoinStates(*pKid.state, *pBody.state) : *pBody.state;
    if (pBody.pictureData) {
        pKid.picture = pBody.pictureData;
        pKid.pictureVersion = Secrets::RandomId();
    }
}

void AccountApi::ApplyUpdate(AccountStore::Kid& pKid, const RequestReader::KidBody& pBody) {
    pKid.firstName = pBody.firstName;
    if (pBody.gender) pKid.gender = *pBody.gender;
    if (pBody.state) {
        const auto old = pKid.state;
        pKid.state = pBody.state;
        NoteRemoved(pKid, old);
    }
    if (pBody.pictureData) {
        pKid.picture = pBody.pictureData;
        pKid.pictureVersion = Secrets::RandomId();
    }
    // Without "active" the kid is active: a kid deleted and then revived on the
    // device comes back with an update that does not name it.
    pKid.active = pBody.active.value_or(true);
}

ApiAnswer AccountApi::CreateKid(AccountStore& pStore, const RequestReader::KidBody& pBody, std::int64_t pNow) const {
    const auto session = Authenticate(pStore, pBody.token, pNow);
    if (!session) return Unauthorized();
    Touch(pStore, *session, pNow);

    // A creation sent again after its answer was lost (or a kid of that name
    // made on another device) updates the kid instead of making a twin; the
    // state changed last wins, as when the app applies a fetch.
    // Two devices creating one kid at once would both find no kid of that name.
    pStore.LockAccount(session->accountId);
    const std::string key = NameKey(pBody.firstName);
    for (int attempt = 0; attempt < kMaxWriteAttempts; ++attempt) {
        std::optional<AccountStore::Kid> match;
        for (const auto& kid : pStore.ActiveKidsToShow(session->accountId, false)) {
            if (NameKey(kid.firstName) == key) {
                match = pStore.FindKid(session->accountId, kid.id);
                break;
            }
        }
        if (match && !match->active) continue;
        if (!match) {
            if (auto refused = OverKidQuota(pStore, session->accountId, "",
                                            StoredSize(pBody.state, pBody.pictureData), true)) {
                return *refused;
            }
            ApiAnswer inserted = ApiAnswer::Ok(StoredAnswer(InsertKid(pStore, session->accountId, pBody, pNow)));
            inserted.storedAsSent = !pBody.pictureData;
            return inserted;
        }
        const std::string base = match->revision;
        ApplyToMatch(*match, pBody);
        if (auto refused = OverKidQuota(pStore, session->accountId, match->id,
                                        StoredSize(match->state, match->picture), false)) {
            return *refused;
        }
        NextRevision(*match);
        if (pStore.UpdateKid(*match, base, pNow)) return ApiAnswer::Ok(StoredAnswer(*match));
    }
    return Busy();
}

AccountStore::Kid AccountApi::KidOfBody(AccountStore& pStore, const std::string& pAccountId, const RequestReader::KidBody& pBody) {
    AccountStore::Kid kid;
    kid.accountId = pAccountId;
    kid.firstName = pBody.firstName;
    kid.gender = pBody.gender.value_or("");
    kid.state = pBody.state;
    if (pBody.pictureData) {
        kid.picture = pBody.pictureData;
        kid.pictureVersion = Secrets::RandomId();
    }
    kid.position = pStore.NextKidPosition(pAccountId);
    return kid;
}

AccountStore::Kid AccountApi::InsertKid(AccountStore& pStore, const std::string& pAccountId,
                                        const RequestReader::KidBody& pBody, std::int64_t pNow) {
    AccountStore::Kid kid = KidOfBody(pStore, pAccountId, pBody);
    kid.id = Secrets::RandomId();
    kid.active = true;
    kid.revision = Secrets::RandomId();
    pStore.InsertKid(kid, pNow);
    return kid;
}

std::optional<ApiAnswer> AccountApi::PutBack(AccountStore& pStore, const std::string& pAccountId,
                                             const std::string& pKidId, const RequestReader::KidBody& pBody,
                                             std::int64_t pNow) const {
    // Only a device that names the revision it agreed on had the kid from a store.
    if (!pBody.revision || pKidId.size() > 64 || !std::all_of(pKidId.begin(), pKidId.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '-' || c == '_';
        })) {
        return std::nullopt;
    }
    if (pStore.KidIdTaken(pKidId)) return std::nullopt;
    const bool active = pBody.active.value_or(true);
    if (auto refused = OverKidQuota(pStore, pAccountId, "", StoredSize(pBody.state, pBody.pictureData), active)) {
        return *refused;
    }
    AccountStore::Kid kid = KidOfBody(pStore, pAccountId, pBody);
    kid.id = pKidId;
    kid.active = active;
    kid.revision = *pBody.revision;
    NextRevision(kid, pBody.history);
    pStore.InsertKid(kid, pNow);
    return ApiAnswer::Ok(StoredAnswer(kid));
}

ApiAnswer AccountApi::UpdateKid(AccountStore& pStore, const std::string& pKidId, const RequestReader::KidBody& pBody,
                                std::int64_t pNow) const {
    const auto session = Authenticate(pStore, pBody.token, pNow);
    if (!session) return Unauthorized();
    Touch(pStore, *session, pNow);
    pStore.LockAccount(session->accountId);
    for (int attempt = 0; attempt < kMaxWriteAttempts; ++attempt) {
        auto kid = pKidId.empty() ? std::nullopt : pStore.FindKid(session->accountId, pKidId);
        if (!kid) {
            if (auto putBack = PutBack(pStore, session->accountId, pKidId, pBody, pNow)) return *putBack;
            return ApiAnswer::Error(404, "no such kid");
        }
        // A change made on an older copy would undo what came since: the
        // device gets the current kid to merge with.
        if (pBody.revision && *pBody.revision != kid->revision) {
            return ApiAnswer{409, Json{{"kid", FullKid(*kid)}}};
        }
        const std::string base = kid->revision;
        const bool revived = !kid->active && pBody.active.value_or(true);
        ApplyUpdate(*kid, pBody);
        if (auto refused = OverKidQuota(pStore, session->accountId, kid->id, StoredSize(kid->state, kid->picture),
                                        revived)) {
            return *refused;
        }
        NextRevision(*kid, pBody.history);
        if (pStore.UpdateKid(*kid, base, pNow)) return ApiAnswer::Ok(StoredAnswer(*kid));
    }
    return Busy();
}

ApiAnswer AccountApi::Events(AccountStore& pStore, const Json& pBody, std::int64_t pNow) const {
    std::string error;
    const auto body = RequestReader::ReadEvent(pBody, error);
    if (!body) return ApiAnswer::Error(400, error);
    const auto session = Authenticate(pStore, body->token, pNow);
    if (!session) return Unauthorized();
    Touch(pStore, *session, pNow);
    if (body->kidId && !pStore.FindKid(session->accountId, *body->kidId)) return ApiAnswer::Error(404, "no such kid");
    const auto attempt = pStore.CountAttempt("events:" + session->accountId, pNow, kDay, config.maxEventsPerDay);
    if (!attempt.allowed) return OverQuota("too many events today", attempt.windowEnd, pNow);
    pStore.InsertEvent({session->accountId, body->kidId, body->type, body->data}, pNow);
    return ApiAnswer::Ok();
}

ApiAnswer AccountApi::Support(AccountStore& pStore, const Json& pBody, std::int64_t pNow,
                              const std::string& pAddress) const {
    std::string error;
    const auto body = RequestReader::ReadTicket(pBody, error);
    if (!body) return ApiAnswer::Error(400, error);
    // A ticket is taken with or without a valid session: a parent whose session
    // ran out must still reach us.
    const auto session = Authenticate(pStore, body->token, pNow);
    for (const std::string& subject :
         {"tickets-from:" + pAddress, session ? "tickets:" + session->accountId : std::string()}) {
        if (subject.empty()) continue;
        const auto attempt = pStore.CountAttempt(subject, pNow, kDay, config.maxTicketsPerDay);
        if (!attempt.allowed) return OverQuota("too many messages today", attempt.windowEnd, pNow);
    }
    const std::string id = pStore.InsertTicket(
        {session ? std::optional(session->accountId) : std::nullopt, body->email, body->phone, body->message,
         body->context},
        pNow);
    // The ticket is kept in the store either way; the mail is a copy.
    if (!supportAddress.empty() && pStore.CountAttempt(MailSubject(pAddress), pNow, kDay, config.maxMailsPerDay).allowed) {
        std::string text = body->message + "\n\n-- \n" + body->context + "\n";
        if (body->phone) text += "Phone: " + *body->phone + "\n";
        text += "Ticket: " + id + "\n";
        if (!outbox.Send({supportAddress, "Tessary feedback " + id, text, body->email})) {
            std::cerr << "support: the copy of ticket " << id << " could not be mailed\n";
        }
    }
    return ApiAnswer::Ok(Json{{"ticket", Json{{"id", id}}}});
}

ApiAnswer AccountApi::Logout(AccountStore& pStore, const Json& pBody) const {
    // Logging out twice, or with a session that already ran out, is no failure.
    if (const auto token = RequestReader::Token(pBody); token && token->size() <= 256) {
        // The size limit matches Authenticate: a longer token could not have opened a session
        // there.
        pStore.DeleteSession(Secrets::Digest(*token));
    }
    return ApiAnswer::Ok();
}
