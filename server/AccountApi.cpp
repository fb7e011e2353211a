#include "AccountApi.h"

#include "MailOutbox.h"
#include "account/FileManager.h"
#include "account/KidState.h"
#include "account/NameFold.h"
#include "account/messages/EncodeJSON.h"
#include "RequestReader.h"
#include "Secrets.h"

namespace {

constexpr std::int64_t kTouchInterval = 86400;

ApiAnswer Unauthorized() { return ApiAnswer::Error(401, "not logged in"); }

}  // namespace

AccountApi::AccountApi(std::string pLinkOrigin, MailOutbox& pOutbox, std::string pSupportAddress)
    : linkOrigin(std::move(pLinkOrigin)), outbox(pOutbox), supportAddress(std::move(pSupportAddress)) {}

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

// The same fold as the app's, so that both agree on which names are one kid.
std::string AccountApi::NameKey(const std::string& pFirstName) { return NameFold::Key(pFirstName); }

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
    kid->active = pBody.active.value_or(true);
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
    pStore.InsertEvent({session->accountId, body->kidId, body->type, body->data}, pNow);
    return ApiAnswer::Ok();
}

ApiAnswer AccountApi::Support(AccountStore& pStore, const Json& pBody, std::int64_t pNow) const {
    std::string error;
    const auto body = RequestReader::ReadTicket(pBody, error);
    if (!body) return ApiAnswer::Error(400, error);
    // A ticket is taken with or without a valid session: a parent whose session
    // ran out must still reach us.
    const auto session = Authenticate(pStore, body->token, pNow);
    const std::string id = pStore.InsertTicket(
        {session ? std::optional(session->accountId) : std::nullopt, body->email, body->phone, body->message,
         body->context},
        pNow);
    if (!supportAddress.empty()) {
        std::string text = body->message + "\n\n-- \n" + body->context + "\n";
        if (body->phone) text += "Phone: " + *body->phone + "\n";
        text += "Ticket: " + id + "\n";
        outbox.Send({supportAddress, "Tessary feedback " + id, text, body->email});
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
