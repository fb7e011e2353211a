/*
 * Runs one share-link request at a time against the server and hands its outcome to a callback.
 * Creating, listing and withdrawing links pass through SendForAccount, which supplies the
 * account's token, while fetching a picture goes straight to Send. Either way the call leaves
 * behind a started HTTP request or a ready-made answer in pending, and Step, called every frame,
 * turns that into the callback. Callbacks therefore run from Step and not inside the call that
 * began the request. Cancel drops the request without calling back.
 */
#include "account/ShareLinkService.h"

#include <cctype>
#include <utility>

#include <nlohmann/json.hpp>

#include "account/AccountManager.h"
#include "account/AppSettings.h"
#include "account/Base64.h"
#include "account/messages/BoundedJson.h"
#include "engine/Log.h"
#include "engine/platform/HttpUrl.h"
#include "engine/platform/PlatformServices.h"

namespace {

using Json = nlohmann::json;

// Percent-encoding for a query value (a token is hexadecimal, but the server's form is not ours to assume).
std::string QueryValue(const std::string& pText) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because isalnum and the table lookup below need a non-negative value for bytes
    // above 127. Example: '+' is 0x2B, so the high half gives '2', the low half 11 gives 'B', and
    // the result is "%2B".
    for (unsigned char c : pText) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// dump() throws on a string that is not valid UTF-8, so binary data must be turned into text
// first, as Create does with Base64.
HttpRequest JsonPost(std::string pUrl, const Json& pBody) {
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(pUrl);
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = pBody.dump();
    return request;
}

// Checks presence and type of each member before the conversions in the last line, which would
// throw on a wrong type. Further members are ignored; a time written as 1.0 is refused, since it
// is not an integer.
std::optional<ShareLinkService::Link> LinkOf(const Json& pLink) {
    if (!pLink.is_object()) return std::nullopt;
    for (const char* key : {"id", "url", "imageUrl"}) {
        if (!pLink.contains(key) || !pLink[key].is_string()) return std::nullopt;
    }
    for (const char* key : {"createdAt", "expiresAt"}) {
        if (!pLink.contains(key) || !pLink[key].is_number_integer()) return std::nullopt;
    }
    return ShareLinkService::Link{pLink["id"], pLink["url"], pLink["imageUrl"], pLink["createdAt"], pLink["expiresAt"]};
}

// A session the server no longer knows: the parent is asked to log in again, as after any request.
void NoteRefusedSession(const HttpAnswer& pAnswer) {
    // The 401 that SendForAccount makes up passes this test too, but without a token the flag
    // stays untouched.
    if (pAnswer.status != 401 || pAnswer.failure != HttpFailure::BadStatus) return;
    if (AccountManager::Instance().TokenAccount()) AccountManager::Instance().SetSessionRefused(true);
}

HttpAnswer NotSent(HttpFailure pFailure, int pStatus) {
    HttpAnswer answer;
    answer.status = pStatus;
    answer.error = "not sent";
    answer.failure = pFailure;
    return answer;
}

}  // namespace

ShareLinkService::~ShareLinkService() { Cancel(); }

std::string ShareLinkService::Endpoint(const std::string& pPath) { return AppSettings::serverHost() + pPath; }

// Success needs both a 2xx status and no error text. The status picks the failure only under
// BadStatus; for other kinds just 401 keeps its meaning, so a 403 there is Server and not Quota.
ShareLinkService::Failure ShareLinkService::FailureOf(const HttpAnswer& pAnswer) {
    if (!pAnswer.error && pAnswer.status >= 200 && pAnswer.status < 300) return Failure::None;
    switch (pAnswer.failure) {
    case HttpFailure::Unreachable:
    case HttpFailure::TimedOut: return Failure::Offline;
    case HttpFailure::BadStatus: break;
    default: return pAnswer.status == 401 ? Failure::NotLoggedIn : Failure::Server;
    }
    switch (pAnswer.status) {
    case 401: return Failure::NotLoggedIn;
    case 403: return Failure::Quota;
    case 413: return Failure::TooLarge;
    case 429: return Failure::TooManyToday;
    default: return Failure::Server;
    }
}

std::optional<ShareLinkService::Link> ShareLinkService::ReadLink(const std::string& pJson) {
    const Json answer = BoundedJson::Parse<Json>(pJson);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("share")) return std::nullopt;
    return LinkOf(answer["share"]);
}

// One malformed item rejects the whole list, while an empty array is a valid empty list. pNow is
// written before the items are read, so it can be set even when the result is nullopt.
std::optional<std::vector<ShareLinkService::Link>> ShareLinkService::ReadLinks(const std::string& pJson,
                                                                                std::int64_t& pNow) {
    const Json answer = BoundedJson::Parse<Json>(pJson);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("shares") || !answer["shares"].is_array() ||
        !answer.contains("now") || !answer["now"].is_number_integer()) {
        return std::nullopt;
    }
    pNow = answer["now"];
    std::vector<Link> links;
    for (const auto& item : answer["shares"]) {
        auto link = LinkOf(item);
        if (!link) return std::nullopt;
        links.push_back(std::move(*link));
    }
    return links;
}

// False means another request is running and pOnAnswer will not be called. True means the answer
// comes through Step, unless Cancel intervenes.
bool ShareLinkService::Send(HttpRequest pRequest, Answered pOnAnswer) {
    if (Busy()) return false;
    onAnswer = std::move(pOnAnswer);
    elapsed = 0.0f;
    PlatformServices& platform = PlatformServices::Current();
    // A server on this machine answers without any network.
    const bool reachable = !platform.network || platform.network->IsReachable() ||
                           HttpUrl::IsLoopbackHost(HttpUrl::Host(pRequest.url));
    // requestId stays unset here, so Step delivers the pending answer without touching
    // platform.http, which may be null.
    if (!reachable || !platform.http) {
        pending = NotSent(HttpFailure::Unreachable, 0);
        return true;
    }
    requestId = platform.http->Start(pRequest);
    return true;
}

bool ShareLinkService::Create(const std::vector<std::uint8_t>& pJpeg, Created pDone) {
    Answered answered = [pDone = std::move(pDone)](const HttpAnswer& pAnswer) {
        Failure failure = FailureOf(pAnswer);
        std::optional<Link> link;
        if (failure == Failure::None) {
            link = ReadLink(pAnswer.body);
            if (!link) {
                Log::Error("ShareLinkService: the server's answer to a new link has not the expected shape");
                failure = Failure::Server;
            }
        }
        pDone(failure, link);
    };
    // The builder runs, if at all, before SendForAccount returns, so capturing pJpeg by reference
    // is enough. When busy or logged out, the picture is not encoded.
    return SendForAccount(
        [&pJpeg](const std::string& pToken) {
            const std::string picture = Base64::Encode(std::string_view(reinterpret_cast<const char*>(pJpeg.data()), pJpeg.size()));
            return JsonPost(Endpoint("/api/shares"), Json{{"token", pToken}, {"picture", picture}});
        },
        std::move(answered));
}

bool ShareLinkService::List(Listed pDone) {
    Answered answered = [pDone = std::move(pDone)](const HttpAnswer& pAnswer) {
        Failure failure = FailureOf(pAnswer);
        std::vector<Link> links;
        std::int64_t now = 0;
        if (failure == Failure::None) {
            if (auto read = ReadLinks(pAnswer.body, now)) {
                links = std::move(*read);
            } else {
                Log::Error("ShareLinkService: the server's list of links has not the expected shape");
                failure = Failure::Server;
            }
        }
        pDone(failure, links, now);
    };
    return SendForAccount(
        [](const std::string& pToken) {
            HttpRequest request;
            request.method = "GET";
            request.url = Endpoint("/api/shares") + "?token=" + QueryValue(pToken);
            return request;
        },
        std::move(answered));
}

bool ShareLinkService::Withdraw(const std::string& pId, Withdrawn pDone) {
    Answered answered = [pDone = std::move(pDone)](const HttpAnswer& pAnswer) {
        // A link already gone (expired, withdrawn elsewhere) is withdrawn.
        pDone(pAnswer.failure == HttpFailure::BadStatus && pAnswer.status == 404 ? Failure::None : FailureOf(pAnswer));
    };
    return SendForAccount(
        [&pId](const std::string& pToken) {
            return JsonPost(Endpoint("/api/shares/withdraw"), Json{{"token", pToken}, {"id", pId}});
        },
        std::move(answered));
}

bool ShareLinkService::SendForAccount(const std::function<HttpRequest(const std::string&)>& pRequestFor, Answered pOnAnswer) {
    // Tested before the token, so that a logged-out call cannot overwrite the callback of a
    // request still running.
    if (Busy()) return false;
    Answered answered = [pOnAnswer = std::move(pOnAnswer)](const HttpAnswer& pAnswer) {
        // Goes first, so that the caller's callback already finds the session marked as refused.
        NoteRefusedSession(pAnswer);
        pOnAnswer(pAnswer);
    };
    const auto token = AccountManager::Instance().TokenAccount();
    if (!token || token->empty()) {
        onAnswer = std::move(answered);
        pending = NotSent(HttpFailure::BadStatus, 401);
        return true;
    }
    return Send(pRequestFor(*token), std::move(answered));
}

// Carries no token and bypasses SendForAccount, so a 401 here leaves the account's session alone.
bool ShareLinkService::FetchPicture(const std::string& pImageUrl, Fetched pDone) {
    HttpRequest request;
    request.method = "GET";
    request.url = pImageUrl;
    return Send(std::move(request), [pDone = std::move(pDone)](const HttpAnswer& pAnswer) {
        const Failure failure = FailureOf(pAnswer);
        pDone(failure, failure == Failure::None ? pAnswer.body : std::string());
    });
}

void ShareLinkService::Step(float pDeltaTime) {
    if (!Busy()) return;
    std::optional<HttpAnswer> answer = std::exchange(pending, std::nullopt);
    if (!answer && requestId) {
        IHttp& http = *PlatformServices::Current().http;
        http.Poll();
        answer = http.Take(*requestId);
        // The time limit counts only when no answer was taken, so a reply found after one very
        // long frame still wins over the time-out.
        if (!answer) {
            elapsed += pDeltaTime;
            if (elapsed < timeOut) return;
            Log::Warning("ShareLinkService: the server did not answer in time");
            http.Cancel(*requestId);
            answer = NotSent(HttpFailure::TimedOut, 0);
        }
    }
    if (!answer) return;
    requestId.reset();
    // The callback may start the next request.
    Answered done = std::move(onAnswer);
    // A moved-from function has no defined content, hence the explicit clearing. It must precede
    // the call: afterwards it would wipe the callback of a request started from within done.
    onAnswer = nullptr;
    done(*answer);
}

void ShareLinkService::Cancel() {
    // The destructor comes through here too, possibly when the platform services are no longer
    // installed.
    if (requestId && PlatformServices::IsInstalled() && PlatformServices::Current().http) {
        PlatformServices::Current().http->Cancel(*requestId);
    }
    requestId.reset();
    pending.reset();
    onAnswer = nullptr;
}
