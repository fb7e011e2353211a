/*
 * Builds what the app sends to the server: JSON bodies, the fetch query, and the chain that packs
 * several sub-requests into one body. Single requests come back as finished text, while kid
 * changes come back as JSON values because the chain places them inside its entries. A chain takes
 * kid changes first, then cached requests, then whatever its type adds, and fills missing tokens
 * in stored bodies on the way. Across the bodies, a null value and an absent key are distinct
 * choices. Nothing is kept between calls, and only the launch event reads the clock.
 */
#include "account/messages/EncodeJSON.h"

#include <cstdio>
#include <cstdlib>

#include "account/FileManager.h"
#include "account/messages/BoundedJson.h"
#include "account/messages/ConstantRequest.h"
#include "engine/Log.h"

using Json = EncodeJSON::Json;

// None becomes a JSON null, so the key is still written; callers that want the key absent test the
// value themselves.
Json EncodeJSON::OptionalText(const std::optional<std::string>& pText) { return pText ? Json(*pText) : Json(nullptr); }

// Dereferences pState without a test, so callers check the pointer first. A state that fails to
// serialize is written as null and the request is still built.
Json EncodeJSON::StateText(const std::shared_ptr<KidState>& pState) {
    const auto text = FileManager::SerializeDataToString(*pState);
    return text ? Json(*text) : Json(nullptr);
}

// pCreate has three states: none leaves "create" out, and true or false is written as given, since
// the test is for presence and not for the value. All texts must be valid UTF-8, because dump()
// throws on other bytes.
std::string EncodeJSON::CreateParam_RequestEnter(const std::string& pApiKey, const std::string& pEmailUser,
                                                 const std::string& pPasswordUser, const std::string& pLocale,
                                                 const std::string& pVendorId, const std::string& pPlatform,
                                                 const std::string& pVersion, const std::string& pProduct,
                                                 std::optional<bool> pCreate) {
    Json body;
    body["apiKey"] = pApiKey;
    // A braced list of pairs that each begin with a string becomes a JSON object, here with three
    // keys.
    body["user"] = {{"email", pEmailUser}, {"locale", pLocale}, {"password", pPasswordUser}};
    // Absent: the server makes an account for an unknown e-mail.
    if (pCreate) body["user"]["create"] = *pCreate;
    body["device"] = {{"vendorId", pVendorId}, {"platform", pPlatform}, {"version", pVersion}, {"product", pProduct}};
    return body.dump();
}

std::string EncodeJSON::CreateParam_RequestForgotPassword(const std::optional<std::string>& pEmail) {
    // An absent e-mail stops here with an exception instead of going out as null, so callers must
    // have one or catch it. An empty text is not stopped.
    if (!pEmail) throw std::invalid_argument("User email field is null");
    Json body;
    body["user"] = {{"email", *pEmail}};
    return body.dump();
}

// The result is a query to put straight after the fetch path. Without a token it is still
// "?token=", so that further parameters can follow with "&".
std::string EncodeJSON::CreateParam_RequestFetch(const std::optional<std::string>& pToken) {
    return ConstantRequest::FETCH_QUERY + pToken.value_or("");
}

// Adds the pairs as first.second, joined by commas. With token t and the pairs (a, 1) and (b, 2)
// the result is "?token=t&known=a.1,b.2". An empty list adds no "known" at all; the chain's fetch
// adds the empty parameter itself.
std::string EncodeJSON::CreateParam_RequestFetch(const std::optional<std::string>& pToken,
                                                 const std::vector<std::pair<std::string, std::string>>& pKnown) {
    std::string query = CreateParam_RequestFetch(pToken);
    if (pKnown.empty()) return query;
    query += "&known=";
    for (std::size_t i = 0; i < pKnown.size(); ++i) {
        if (i > 0) query += ",";
        query += pKnown[i].first + "." + pKnown[i].second;
    }
    return query;
}

Json EncodeJSON::CreateParam_RequestCreateKid(const std::optional<std::string>& pToken,
                                              const std::optional<std::string>& pFirstName,
                                              const std::optional<std::string>& pPictureData,
                                              const std::shared_ptr<KidState>& pState,
                                              const std::optional<std::string>& pGender) {
    Json kid;
    kid["firstName"] = OptionalText(pFirstName);
    // For the picture and the gender an empty text counts as none and the key is left out, whereas
    // a missing first name is written as null.
    if (pPictureData && !pPictureData->empty()) kid["pictureData"] = *pPictureData;
    if (pGender && !pGender->empty()) kid["gender"] = *pGender;
    kid["at"] = "";
    // The test also protects StateText, which needs a non-null pointer.
    if (pState) kid["state"] = StateText(pState);
    Json body;
    body["token"] = OptionalText(pToken);
    body["kid"] = std::move(kid);
    return body;
}

// Builds the body for both a change and a deletion. It returns a JSON value so that
// CreateChainUpdateKid can still add the revision and the history to its "kid" object.
Json EncodeJSON::CreateParam_RequestUpdateKid(const std::optional<std::string>& pToken,
                                              const std::optional<std::string>& pFirstName,
                                              const std::optional<std::string>& pPictureData, bool pIsDelete,
                                              const std::shared_ptr<KidState>& pState,
                                              const std::optional<std::string>& pGender) {
    Json kid;
    kid["firstName"] = OptionalText(pFirstName);
    if (pGender && !pGender->empty()) kid["gender"] = *pGender;
    if (pPictureData && !pPictureData->empty()) kid["pictureData"] = *pPictureData;
    // A deletion is an update with "active" set to false. An ordinary change leaves the key out
    // and so says nothing about it.
    if (pIsDelete) kid["active"] = false;
    if (pState) kid["state"] = StateText(pState);
    Json body;
    body["token"] = OptionalText(pToken);
    body["kid"] = std::move(kid);
    return body;
}

// Tells, without building anything, whether CreateParam_RequestChain would have something to send.
// The two must change together: a type or flag handled in only one of them would make this answer
// wrong.
bool EncodeJSON::HasRequests(RequestChainType pType, const ChainContent& pContent) {
    // These two types add a log-out or a fetch of their own, so their chain is never empty.
    if (pType == RequestChainType::ChainAndLogOut || pType == RequestChainType::ChainAndFetch) return true;
    if (!pContent.cachedRequests.empty()) return true;
    // Reports made while logged out count for this type alone, because no other type puts them in
    // the chain.
    if (pType == RequestChainType::ChainAndNonLogged && !pContent.notLoggedInRequests.empty()) return true;
    // The same condition under which CreateChainUpdateKid adds an entry: not marked as sent or
    // queued in flagSend, and with a change to report in flagUpdate.
    return std::any_of(pContent.kids.begin(), pContent.kids.end(), [](const KidMessage& pKid) {
        return pKid.flagSend == KidFlagSend::STATE_NONE && pKid.flagUpdate != KidFlagUpdate::STATE_NONE;
    });
}

// Appends at most one sub-request for the kid, chosen by flagUpdate. A kid whose flagSend is not
// STATE_NONE adds nothing. The flags are only read here, so marking the kid as sent is up to the
// caller.
void EncodeJSON::CreateChainUpdateKid(Json& pRequests, const std::optional<std::string>& pToken, const KidMessage& pKid) {
    if (pKid.flagSend != KidFlagSend::STATE_NONE) return;
    switch (pKid.flagUpdate) {
        case KidFlagUpdate::STATE_UPDATE:
        case KidFlagUpdate::STATE_UPDATE_WITH_AVATAR:
        case KidFlagUpdate::STATE_DELETE: {
            Log::Info("Allo update enfant : " + pKid.displayName);
            // Only a kid changed together with its picture sends the picture.
            const bool withPicture = pKid.flagUpdate == KidFlagUpdate::STATE_UPDATE_WITH_AVATAR;
            Json entry;
            entry["method"] = ConstantRequest::PUT_REQUEST;
            // The kid is named by the path and not in the body: id 42 gives "/kids/42".
            entry["resource"] = ConstantRequest::URL_API_SUFFIX_KIDS + "/" + pKid.id.value_or("");
            entry["body"] = CreateParam_RequestUpdateKid(pToken, pKid.firstName,
                                                         withPicture ? pKid.pictureData : std::nullopt,
                                                         pKid.flagUpdate == KidFlagUpdate::STATE_DELETE, pKid.state,
                                                         pKid.gender);
            // The server refuses the change (409) when its kid moved on since this base.
            if (pKid.revision) entry["body"]["kid"]["revision"] = *pKid.revision;
            // What else the device's copy came after (a copy merged with an older server).
            if (pKid.revision && !pKid.history.empty()) entry["body"]["kid"]["history"] = pKid.history;
            pRequests.push_back(std::move(entry));
            break;
        }
        // A new kid is posted to the bare "/kids" path, with no id or revision. Its picture goes
        // along whenever there is one, whereas an update sends it only under
        // STATE_UPDATE_WITH_AVATAR.
        case KidFlagUpdate::STATE_CREATE: {
            Json entry;
            entry["method"] = ConstantRequest::POST_REQUEST;
            entry["resource"] = ConstantRequest::URL_API_SUFFIX_KIDS;
            entry["body"] = CreateParam_RequestCreateKid(pToken, pKid.firstName, pKid.pictureData, pKid.state, pKid.gender);
            pRequests.push_back(std::move(entry));
            break;
        }
        case KidFlagUpdate::STATE_NONE:
            break;
    }
}

// Rebuilds a chain entry from a request stored as verb, URL and body text. Only the last path
// segment of the URL is kept, so one ending in "/api/events" gives the resource "/events".
Json EncodeJSON::StoredSubRequest(const StoredRequest& pStored) {
    const std::size_t slash = pStored.url.rfind('/');
    const std::string segment = slash == std::string::npos ? "" : pStored.url.substr(slash + 1);
    Json body = BoundedJson::Parse<Json>(pStored.json);
    // Also catches the discarded value of a text that did not parse. It must not stay in the
    // chain, since dump() would write it as something that is not JSON.
    if (!body.is_object()) body = nullptr;
    Json entry;
    entry["method"] = pStored.typeRequest;
    entry["resource"] = "/" + segment;
    entry["body"] = std::move(body);
    return entry;
}

namespace {

// The type is tested before get_ref, which throws on a value that is not a string. Numbers,
// objects and the like count as filled.
bool IsNullOrEmpty(const Json& pValue) { return pValue.is_null() || (pValue.is_string() && pValue.get_ref<const std::string&>().empty()); }

}  // namespace

// Fills a token that is present but null or empty. It does not add the key to a body that lacks
// it, nor replace a token already there; a null body passes through unchanged.
void EncodeJSON::FillToken(Json& pBody, const std::optional<std::string>& pToken) {
    if (pBody.is_object() && pBody.contains("token") && IsNullOrEmpty(pBody["token"])) pBody["token"] = OptionalText(pToken);
}

// Keeps the stored order. A request stored with a token goes out with that one; pToken serves only
// those stored without.
void EncodeJSON::CreateChainCacheRequest(Json& pRequests, const std::vector<StoredRequest>& pStored,
                                         const std::optional<std::string>& pToken) {
    for (const StoredRequest& stored : pStored) {
        Json entry = StoredSubRequest(stored);
        FillToken(entry["body"], pToken);
        pRequests.push_back(std::move(entry));
    }
}

void EncodeJSON::CreateChainNotLoggedInRequest(Json& pRequests, const std::vector<StoredRequest>& pStored,
                                               const std::optional<std::string>& pToken,
                                               const std::optional<std::string>& pCurrentKidId) {
    // Reports made while logged out are credited to the account and the kid it has now.
    for (const StoredRequest& stored : pStored) {
        Json entry = StoredSubRequest(stored);
        // A reference into entry, so all edits through it must come before entry is moved into the
        // list.
        Json& body = entry["body"];
        FillToken(body, pToken);
        if (body.is_object()) {
            // Each level is checked before it is indexed, because brackets on a non-const value
            // would insert a missing key or throw on a value that is not an object.
            if (body.contains("event") && body["event"].is_object() && body["event"].contains("data") &&
                body["event"]["data"].is_object()) {
                Json& data = body["event"]["data"];
                // Same rule as for the token: a kid id already present stays. A body
                // {"event":{"data":{"kidId":null}}} with current kid 42 goes out with "42";
                // without a current kid it stays null.
                if (data.contains("kidId") && IsNullOrEmpty(data["kidId"])) data["kidId"] = OptionalText(pCurrentKidId);
            }
        }
        pRequests.push_back(std::move(entry));
    }
}

// Assembles the chain body, or gives none when there is nothing to send. The order of the calls is
// the order of the sub-requests, and the server's results are read back in that same order, so
// moving a step changes which result belongs to which request.
std::optional<std::string> EncodeJSON::CreateParam_RequestChain(RequestChainType pType, const ChainContent& pContent) {
    Json requests = Json::array();
    for (const KidMessage& kid : pContent.kids) CreateChainUpdateKid(requests, pContent.token, kid);
    CreateChainCacheRequest(requests, pContent.cachedRequests, pContent.token);
    switch (pType) {
        case RequestChainType::ChainAndNonLogged:
            CreateChainNotLoggedInRequest(requests, pContent.notLoggedInRequests, pContent.token, pContent.currentKidId);
            break;
        // Placed after the kid changes and the cached requests, which carry the token that this
        // entry logs out.
        case RequestChainType::ChainAndLogOut: {
            Json entry;
            entry["method"] = ConstantRequest::POST_REQUEST;
            entry["resource"] = ConstantRequest::URL_API_SUFFIX_LOGOUT;
            entry["body"] = {{"token", OptionalText(pContent.token)}};
            requests.push_back(std::move(entry));
            break;
        }
        case RequestChainType::ChainAndFetch: {
            Json entry;
            entry["method"] = ConstantRequest::GET_REQUEST;
            // The token travels in the resource's query, as this entry has no body. With token t
            // and nothing known, the finished resource is "/fetch?token=t&known=".
            entry["resource"] = ConstantRequest::URL_API_SUFFIX_FETCH + CreateParam_RequestFetch(pContent.token, pContent.known);
            // Even empty, the list tells the server that this device takes a kid it
            // is current on (one the chain creates) as only its id and revision.
            if (pContent.known.empty()) entry["resource"] = entry["resource"].get<std::string>() + "&known=";
            requests.push_back(std::move(entry));
            break;
        }
        // These add nothing of their own: the chain holds just the kid changes and the cached
        // requests, and may be empty.
        case RequestChainType::ChainOnly:
        case RequestChainType::None:
            break;
    }
    // None tells the caller to send nothing, rather than a body with an empty "requests" list.
    if (requests.empty()) return std::nullopt;
    Json body;
    body["requests"] = std::move(requests);
    if (pContent.requestId) body["requestId"] = *pContent.requestId;
    return body.dump();
}

// Unlike the kid and event bodies, this one leaves the token out when there is none instead of
// writing null. The phone is left out in the same way, while a missing e-mail is written as null.
std::string EncodeJSON::CreateParam_FeedBackJSON(const std::optional<std::string>& pToken,
                                                 const std::optional<std::string>& pEmail,
                                                 const std::optional<std::string>& pPhone, const std::string& pMessage,
                                                 const std::string& pContext) {
    Json ticket;
    ticket["email"] = OptionalText(pEmail);
    if (pPhone && !pPhone->empty()) ticket["phone"] = *pPhone;
    ticket["message"] = pMessage;
    ticket["context"] = pContext;
    Json body;
    if (pToken && !pToken->empty()) body["token"] = *pToken;
    body["ticket"] = std::move(ticket);
    return body.dump();
}

// The token and the kid id are written even when absent, as null. The chain's fill step replaces
// only keys that exist, so leaving them out would keep a stored launch from being credited later.
std::string EncodeJSON::CreateParam_RequestEventsLaunch(const std::optional<std::string>& pToken,
                                                        const std::optional<std::string>& pKidId) {
    Json data;
    data["kidId"] = OptionalText(pKidId);
    // The moment this body is built, not the moment it is sent.
    data["start"] = UtcTime();
    data["at"] = "";
    Json body;
    body["token"] = OptionalText(pToken);
    body["event"] = {{"type", "launch"}, {"data", std::move(data)}};
    return body.dump();
}

// Has the same token and event.data.kidId layout as the launch event, so the chain can fill both
// kinds alike. The start and end times are written as the caller formatted them.
std::string EncodeJSON::CreateParam_RequestEventsEndGame(
    const std::optional<std::string>& pToken, const std::optional<std::string>& pKidId, const std::string& pWord,
    const std::string& pStartTime, const std::string& pEndTime, const std::string& pExercice, int pLevel, bool pSuccess,
    bool pAbort, int pTryCount, int pClueCount, const std::optional<std::string>& pLabel,
    const std::optional<std::string>& pExtra) {
    Json data;
    data["kidId"] = OptionalText(pKidId);
    data["word"] = pWord;
    data["start"] = pStartTime;
    data["end"] = pEndTime;
    data["exercice"] = pExercice;
    data["level"] = pLevel;
    data["success"] = pSuccess;
    data["abort"] = pAbort;
    data["tryCount"] = pTryCount;
    data["clueCount"] = pClueCount;
    // Tested for presence only, so an empty label or extra is still sent, unlike an empty picture
    // or gender.
    if (pLabel) data["label"] = *pLabel;
    if (pExtra) data["extra"] = *pExtra;
    Json body;
    body["token"] = OptionalText(pToken);
    body["event"] = {{"type", "endLevel"}, {"data", std::move(data)}};
    return body.dump();
}

// Writes an answer in the shape DecodeJSON_requestFetch reads, with "user" and "kids" at the top.
// Values written as null read back as none. Revision, history and flags are not written, so they
// do not survive a round trip.
Json EncodeJSON::CreateAnswer_Fetch(const std::optional<std::string>& pEmail, const std::optional<std::string>& pLocale,
                                    const std::vector<KidMessage>& pKids) {
    Json kids = Json::array();
    for (const KidMessage& kid : pKids) {
        Json entry;
        entry["id"] = OptionalText(kid.id);
        entry["firstName"] = OptionalText(kid.firstName);
        entry["gender"] = OptionalText(kid.gender);
        entry["picture"] = OptionalText(kid.pictureUrl);
        // A kid without a state gets no key, and the reader then gives it an empty KidState.
        if (kid.state) entry["state"] = StateText(kid.state);
        kids.push_back(std::move(entry));
    }
    Json answer;
    answer["user"] = {{"email", OptionalText(pEmail)}, {"locale", OptionalText(pLocale)}};
    answer["kids"] = std::move(kids);
    return answer;
}

// Gives the device's local time followed by its offset from UTC, not the clock time in UTC.
// tm_gmtoff counts seconds east of UTC, which is the sign FormatLocalTime expects.
std::string EncodeJSON::UtcTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatLocalTime(local, local.tm_gmtoff);
}

// Formats date, time and an offset with hours, minutes and seconds. An offset of -12600 gives
// 12600 / 3600 = 3, 12600 / 60 % 60 = 30 and 12600 % 60 = 0, so the text ends in "-03:30:00".
std::string EncodeJSON::FormatLocalTime(const std::tm& pLocal, long pOffsetSeconds) {
    // The sign is printed on its own, so the parts must come from the absolute value; otherwise
    // each would carry its own minus.
    const long offset = std::labs(pOffsetSeconds);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions: 124 and 0 print as 2024-01.
    // With a four-digit year and two-digit fields the text has 28 characters, well inside the
    // buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%s%02ld:%02ld:%02ld", pLocal.tm_year + 1900,
                  pLocal.tm_mon + 1, pLocal.tm_mday, pLocal.tm_hour, pLocal.tm_min, pLocal.tm_sec,
                  pOffsetSeconds >= 0 ? "+" : "-", offset / 3600, offset / 60 % 60, offset % 60);
    return text;
}
