#include "AccountApi.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "MailOutbox.h"
#include "account/FileManager.h"
#include "account/KidState.h"
#include "account/messages/EncodeJSON.h"
#include "RequestReader.h"
#include "Secrets.h"
#include "ServerConfig.h"

namespace {

constexpr std::int64_t kTouchInterval = 86400;
constexpr std::int64_t kDay = 86400;

ApiAnswer Unauthorized() { return ApiAnswer::Error(401, "not logged in"); }

ApiAnswer OverQuota(const std::string& pReason, std::optional<std::int64_t> pRetryAt, std::int64_t pNow) {
    ApiAnswer answer = ApiAnswer::Error(pRetryAt ? 429 : 403, pReason);
    if (pRetryAt) answer.retryAfter = static_cast<int>(std::max<std::int64_t>(1, *pRetryAt - pNow));
    return answer;
}

std::int64_t StoredSize(const AccountStore::Kid& pKid) {
    return static_cast<std::int64_t>(pKid.state.value_or("").size() + pKid.picture.value_or("").size());
}

}  // namespace

AccountApi::AccountApi(std::string pLinkOrigin, MailOutbox& pOutbox, const ServerConfig& pConfig)
    : linkOrigin(std::move(pLinkOrigin)), outbox(pOutbox), supportAddress(pConfig.supportAddress), config(pConfig) {}

std::optional<ApiAnswer> AccountApi::OverKidQuota(AccountStore& pStore, const AccountStore::Kid& pKid,
                                                  bool pCounts) const {
    // Concurrent chains of one account check one after the other.
    pStore.LockAccount(pKid.accountId);
    if (pCounts && pStore.ActiveKidCount(pKid.accountId) >= config.maxKidsPerAccount) {
        return OverQuota("the account holds as many kids as it may", std::nullopt, 0);
    }
    if (pStore.KidBytes(pKid.accountId, pKid.id) + StoredSize(pKid) > config.maxKidBytesPerAccount) {
        return OverQuota("the account's drawings fill its space on this server", std::nullopt, 0);
    }
    return std::nullopt;
}

std::optional<AccountApi::Session> AccountApi::Authenticate(AccountStore& pStore,
                                                            const std::optional<std::string>& pToken,
                                                            std::int64_t pNow) {
    if (!pToken || pToken->empty() || pToken->size() > 256) return std::nullopt;
    Session session;
    session.tokenHash = Secrets::Digest(*pToken);
    const auto found = pStore.FindSession(session.tokenHash, pNow - kSessionLifetime);
    if (!found) return std::nullopt;
    session.accountId = found->first;
    session.stale = found->second < pNow - kTouchInterval;
    return session;
}

void AccountApi::Touch(AccountStore& pStore, const Session& pSession, std::int64_t pNow) {
    if (pSession.stale) pStore.TouchSession(pSession.tokenHash, pNow);
}

// The app matches kids by trimmed, upper-cased first name when it attaches one.
std::string AccountApi::NameKey(const std::string& pFirstName) {
    const auto first = pFirstName.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = pFirstName.find_last_not_of(" \t\r\n");
    std::string key = pFirstName.substr(first, last - first + 1);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    return key;
}

KidMessage AccountApi::MessageOf(const AccountStore::Kid& pKid) const {
    KidMessage message;
    message.id = pKid.id;
    message.firstName = pKid.firstName;
    message.gender = pKid.gender;
    message.pictureUrl = pKid.picture && pKid.pictureVersion
                             ? linkOrigin + "/pictures/" + pKid.id + "/" + *pKid.pictureVersion + ".png"
                             : std::string();
    // Stored states were read by the same reader when they came in.
    if (pKid.state) message.state = FileManager::DeserializeDataFromString<KidState>(*pKid.state);
    return message;
}

AccountApi::Json AccountApi::KidAnswer(const AccountStore::Kid& pKid) const {
    return Json{{"kid", EncodeJSON::CreateAnswer_Fetch(std::nullopt, std::nullopt, {MessageOf(pKid)})["kids"][0]}};
}

ApiAnswer AccountApi::Fetch(AccountStore& pStore, const Session& pSession) const {
    const auto account = pStore.FindAccount(pSession.accountId);
    if (!account) return Unauthorized();
    std::vector<KidMessage> kids;
    for (const auto& kid : pStore.ActiveKids(pSession.accountId)) kids.push_back(MessageOf(kid));
    return ApiAnswer::Ok(EncodeJSON::CreateAnswer_Fetch(account->email, account->locale, kids));
}

bool AccountApi::IsOlderState(const std::string& pState, const std::optional<std::string>& pStored) {
    if (!pStored) return false;
    const auto state = FileManager::DeserializeDataFromString<KidState>(pState);
    const auto stored = FileManager::DeserializeDataFromString<KidState>(*pStored);
    return state && stored && state->lastUpdate < stored->lastUpdate;
}

ApiAnswer AccountApi::CreateKid(AccountStore& pStore, const RequestReader::KidBody& pBody, std::int64_t pNow) const {
    const auto session = Authenticate(pStore, pBody.token, pNow);
    if (!session) return Unauthorized();
    Touch(pStore, *session, pNow);

    // A creation sent again after its answer was lost (or a kid of that name
    // made on another device) updates the kid instead of making a twin; the
    // state changed last wins, as when the app applies a fetch.
    const std::string key = NameKey(pBody.firstName);
    for (auto kid : pStore.ActiveKids(session->accountId)) {
        if (NameKey(kid.firstName) != key) continue;
        if (pBody.gender) kid.gender = *pBody.gender;
        if (pBody.state && !IsOlderState(*pBody.state, kid.state)) kid.state = pBody.state;
        if (pBody.pictureData) {
            kid.picture = pBody.pictureData;
            kid.pictureVersion = Secrets::RandomId();
        }
        if (auto refused = OverKidQuota(pStore, kid, false)) return *refused;
        pStore.UpdateKid(kid, pNow);
        return ApiAnswer::Ok(KidAnswer(kid));
    }

    AccountStore::Kid kid;
    kid.id = Secrets::RandomId();
    kid.accountId = session->accountId;
    kid.firstName = pBody.firstName;
    kid.gender = pBody.gender.value_or("");
    kid.state = pBody.state;
    if (pBody.pictureData) {
        kid.picture = pBody.pictureData;
        kid.pictureVersion = Secrets::RandomId();
    }
    kid.active = true;
    if (auto refused = OverKidQuota(pStore, kid, true)) return *refused;
    kid.position = pStore.NextKidPosition(session->accountId);
    pStore.InsertKid(kid, pNow);
    return ApiAnswer::Ok(KidAnswer(kid));
}

ApiAnswer AccountApi::UpdateKid(AccountStore& pStore, const std::string& pKidId, const RequestReader::KidBody& pBody,
                                std::int64_t pNow) const {
    const auto session = Authenticate(pStore, pBody.token, pNow);
    if (!session) return Unauthorized();
    Touch(pStore, *session, pNow);
    auto kid = pKidId.empty() ? std::nullopt : pStore.FindKid(session->accountId, pKidId);
    if (!kid) return ApiAnswer::Error(404, "no such kid");
    kid->firstName = pBody.firstName;
    if (pBody.gender) kid->gender = *pBody.gender;
    if (pBody.state) kid->state = pBody.state;
    if (pBody.pictureData) {
        kid->picture = pBody.pictureData;
        kid->pictureVersion = Secrets::RandomId();
    }
    // Without "active" the kid is active: a kid deleted and then revived on the
    // device comes back with an update that does not name it.
    const bool revived = !kid->active && pBody.active.value_or(true);
    kid->active = pBody.active.value_or(true);
    if (auto refused = OverKidQuota(pStore, *kid, revived)) return *refused;
    pStore.UpdateKid(*kid, pNow);
    return ApiAnswer::Ok(KidAnswer(*kid));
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
        pStore.DeleteSession(Secrets::Digest(*token));
    }
    return ApiAnswer::Ok();
}
