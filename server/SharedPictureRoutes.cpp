/*
 * Serves the share API and the public /s addresses. Create, List and Withdraw act for the account
 * that the request's token leads to, while ServePage and ServePicture go by the keys in the
 * address alone. Those five reach the store through WithStores, with one connection and one
 * transaction a call. StartSweep runs a thread that deletes expired links the same way, and the
 * destructor stops and joins it. Links age on a clock that can be shifted by configuration;
 * sessions are judged on the unshifted one.
 */
#include "SharedPictureRoutes.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "AccountApi.h"
#include "AccountStore.h"
#include "ConnectionPool.h"
#include "HttpRouter.h"
#include "HttpServer.h"
#include "JpegCheck.h"
#include "PageRoutes.h"
#include "RequestLog.h"
#include "RequestReader.h"
#include "ServerConfig.h"
#include "SharedPicturePage.h"
#include "SharedPictureStore.h"
#include "SqlTransaction.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t kDay = 86400;
// Must agree with RandomKey and kKeyLength: 256 bits at 6 bits a character take 43 characters. The
// group captures the key for the handlers.
constexpr const char* kKey = "([A-Za-z0-9_-]{43})";

ApiAnswer Unauthorized() { return ApiAnswer::Error(401, "not logged in"); }

std::string ToBase64(const std::string& pBytes) {
    // The macro's length includes the closing NUL, which is what ends the string returned below.
    std::vector<char> text(sodium_base64_ENCODED_LEN(pBytes.size(), sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(pBytes.data()), pBytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    return text.data();
}

// Wraps a JSON handler for the router: a body that does not parse as an object is answered with
// 400 and the handler is not called. Parsing runs inside Guarded, as the handler does.
HttpRouter::Handler WithBody(std::function<ApiAnswer(const Json&)> pHandler) {
    return [pHandler = std::move(pHandler)](const HttpRequest& pRequest) {
        return HttpServer::Guarded([&] {
            std::string error;
            const auto body = RequestReader::ParseObject(pRequest.body, error);
            if (!body) return ApiAnswer::Error(400, error);
            return pHandler(*body);
        });
    };
}

}  // namespace

SharedPictureRoutes::SharedPictureRoutes(ConnectionPool& pPool, const ServerConfig& pConfig, std::string pLinkOrigin)
    : pool(pPool), config(pConfig), linkOrigin(std::move(pLinkOrigin)) {}

// The flag is set under the mutex so that the sweeper cannot miss it between testing it and going
// to sleep. A sweep already running is waited for; if StartSweep was never called, there is no
// thread to join.
SharedPictureRoutes::~SharedPictureRoutes() {
    {
        std::lock_guard lock(sweepMutex);
        stopping = true;
    }
    sweepWake.notify_all();
    if (sweeper.joinable()) sweeper.join();
}

std::string SharedPictureRoutes::RandomKey() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char text[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    // 32 bytes give 43 characters, and the array has a 44th for the NUL.
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return text;
}

// The offset moves creation, expiry and the sweep together. With an offset of 86400, a link that
// has a day left by the system clock counts as expired.
std::int64_t SharedPictureRoutes::Now() const {
    return static_cast<std::int64_t>(std::time(nullptr)) + config.shareClockOffsetSeconds;
}

void SharedPictureRoutes::Route(HttpRouter& pRouter) {
    pRouter.Add("POST", "/api/shares", "/api/shares", WithBody([this](const Json& pBody) { return Create(pBody); }));
    pRouter.Add("GET", "/api/shares", "/api/shares", [this](const HttpRequest& pRequest) {
        return HttpServer::Guarded([&] {
            return List(pRequest.HasParam("token") ? std::optional(pRequest.Param("token")) : std::nullopt);
        });
    });
    pRouter.Add("POST", "/api/shares/withdraw", "/api/shares/withdraw",
                WithBody([this](const Json& pBody) { return Withdraw(pBody); }));
    // The captured groups reach the handlers in order: matches.at(0) is the page key and, for the
    // picture, matches.at(1) the image key.
    pRouter.Add("GET", std::string("/s/") + kKey, "/s", [this](const HttpRequest& pRequest) { return ServePage(pRequest); });
    pRouter.Add("GET", std::string("/s/") + kKey + "/" + kKey + R"(\.jpg)", "/s (picture)",
                [this](const HttpRequest& pRequest) { return ServePicture(pRequest); });
    // A link cut short or mistyped gets the same plain page as a withdrawn one.
    pRouter.Add("GET", "/s/[^/]*/?", "/s", [](const HttpRequest& pRequest) {
        return SharedPicturePage::Gone(pRequest.Header("accept-language"));
    }, HttpRouter::Runs::Inline);
}

// Commit follows whatever answer the handler returns, error answers included, so what was written
// before a 403 or 404 is kept. Only an exception skips it. Handlers therefore must not write
// something they want undone and then merely return an error.
ApiAnswer SharedPictureRoutes::WithStores(
    bool pWrite, const std::function<ApiAnswer(AccountStore&, SharedPictureStore&)>& pHandler) const {
    auto connection = pool.Acquire();
    AccountStore accounts(*connection);
    SharedPictureStore pictures(*connection);
    SqlTransaction transaction(*connection, pWrite ? SqlTransaction::Kind::Write : SqlTransaction::Kind::Read);
    ApiAnswer answer = pHandler(accounts, pictures);
    transaction.Commit();
    return answer;
}

SharedPictureRoutes::Json SharedPictureRoutes::LinkJson(const std::string& pPageKey, const std::string& pImageKey,
                                                        std::int64_t pCreatedAt, std::int64_t pExpiresAt) const {
    return Json{{"id", pPageKey},
                {"url", linkOrigin + "/s/" + pPageKey},
                {"imageUrl", linkOrigin + "/s/" + pPageKey + "/" + pImageKey + ".jpg"},
                {"createdAt", pCreatedAt},
                {"expiresAt", pExpiresAt}};
}

// Checks the picture before the token, so decoding and the JPEG check happen before a pooled
// connection is taken. A picture that fails them gets its 400 or 413 even without a valid session.
ApiAnswer SharedPictureRoutes::Create(const Json& pBody) const {
    const auto token = RequestReader::Token(pBody);
    const auto found = pBody.find("picture");
    if (found == pBody.end() || !found->is_string()) return ApiAnswer::Error(400, "\"picture\" is missing");
    const std::string& text = found->get_ref<const std::string&>();
    // Judged by its Base64 length first: no larger buffer is made for it.
    if (text.size() / 4 * 3 > config.maxShareBytes + 3) return ApiAnswer::Error(413, "the picture is too large");
    std::string jpeg = PageRoutes::FromBase64(text);
    // The estimate above is loose by up to a Base64 group. With a limit of 10 bytes, 16 characters
    // pass it (12 <= 13) yet may decode to 12 bytes, which this exact test refuses.
    if (jpeg.size() > config.maxShareBytes) return ApiAnswer::Error(413, "the picture is too large");
    if (!JpegCheck::Read(jpeg)) return ApiAnswer::Error(400, "the picture is not a JPEG");
    const std::int64_t now = Now();
    return WithStores(true, [&](AccountStore& pAccounts, SharedPictureStore& pPictures) {
        // The sessions' own clock: the offset only ages the shared pictures.
        const std::int64_t sessionNow = now - config.shareClockOffsetSeconds;
        const auto session = AccountApi::Authenticate(pAccounts, token, sessionNow);
        if (!session) return Unauthorized();
        AccountApi::Touch(pAccounts, *session, sessionNow);
        // Concurrent requests of one account count its links one after the other.
        pAccounts.LockAccount(session->accountId);
        // Tested before CountAttempt, so a request refused because the account is full does not
        // reach the daily count.
        if (pPictures.CountOf(session->accountId, now) >= config.maxSharesPerAccount) {
            return ApiAnswer::Error(403, "the account shares as many pictures as it may");
        }
        const auto attempt = pAccounts.CountAttempt("shares:" + session->accountId, now, kDay, config.maxSharesPerDay);
        if (!attempt.allowed) {
            ApiAnswer answer = ApiAnswer::Error(429, "too many shared pictures today");
            // At least 1, so a window that ends in this very second does not tell the client to
            // retry after 0.
            answer.retryAfter = static_cast<int>(std::max<std::int64_t>(1, attempt.windowEnd - now));
            return answer;
        }
        // The list order needs finer steps than the seconds of now. If the account's last link has
        // 5000 and the clock still reads 5000, the new one gets 5001; the account lock keeps two
        // requests from reading the same last value.
        const std::int64_t milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count() +
                                          config.shareClockOffsetSeconds * 1000;
        // Two links of one millisecond still list in the order they were made.
        const std::int64_t order = std::max(milliseconds, pPictures.LastMadeOf(session->accountId) + 1);
        SharedPictureStore::Link link{RandomKey(), RandomKey(), now, order, now + config.shareLifetimeSeconds};
        // Stored as Base64 made anew from the checked bytes, not as the text the client sent.
        pPictures.Insert(link, session->accountId, ToBase64(jpeg));
        return ApiAnswer::Ok(Json{{"share", LinkJson(link.pageKey, link.imageKey, link.createdAt, link.expiresAt)}});
    });
}

ApiAnswer SharedPictureRoutes::List(const std::optional<std::string>& pToken) const {
    const std::int64_t now = Now();
    return WithStores(false, [&](AccountStore& pAccounts, SharedPictureStore& pPictures) {
        // The session is not touched here as in Create and Withdraw, because this transaction is
        // opened for reading.
        const auto session = AccountApi::Authenticate(pAccounts, pToken, now - config.shareClockOffsetSeconds);
        if (!session) return Unauthorized();
        Json links = Json::array();
        for (const auto& link : pPictures.LinksOf(session->accountId, now)) {
            links.push_back(LinkJson(link.pageKey, link.imageKey, link.createdAt, link.expiresAt));
        }
        // The app counts the days left on this clock, not on its own.
        return ApiAnswer::Ok(Json{{"now", now}, {"shares", std::move(links)}});
    });
}

ApiAnswer SharedPictureRoutes::Withdraw(const Json& pBody) const {
    const auto token = RequestReader::Token(pBody);
    const auto id = pBody.find("id");
    // Only type and length are tested; other characters simply match no row, as the id goes to the
    // statement as a parameter.
    if (id == pBody.end() || !id->is_string() || id->get_ref<const std::string&>().size() != kKeyLength) {
        return ApiAnswer::Error(400, "\"id\" is not a link");
    }
    return WithStores(true, [&](AccountStore& pAccounts, SharedPictureStore& pPictures) {
        const std::int64_t sessionNow = Now() - config.shareClockOffsetSeconds;
        const auto session = AccountApi::Authenticate(pAccounts, token, sessionNow);
        if (!session) return Unauthorized();
        AccountApi::Touch(pAccounts, *session, sessionNow);
        // The same 404 answers an unknown id and another account's link, so it does not reveal
        // which ids exist.
        if (!pPictures.Withdraw(session->accountId, id->get<std::string>())) {
            return ApiAnswer::Error(404, "no such link");
        }
        return ApiAnswer::Ok();
    });
}

HttpResponse SharedPictureRoutes::ServePage(const HttpRequest& pRequest) const {
    const std::string& pageKey = pRequest.matches.at(0);
    std::optional<SharedPictureStore::Link> link;
    try {
        // The handler hands its result out through link; the ApiAnswer it returns is only there to
        // fit WithStores.
        WithStores(false, [&](AccountStore&, SharedPictureStore& pPictures) {
            link = pPictures.Find(pageKey, Now());
            return ApiAnswer::Ok();
        });
    } catch (const std::exception& error) {
        RequestLog::Message(std::string("store failure: ") + error.what());
        HttpResponse failed;
        failed.status = 503;
        failed.Set("Retry-After", "5");
        return failed;
    }
    const std::string language = pRequest.Header("accept-language");
    if (!link) return SharedPicturePage::Gone(language);
    // A path without the origin, so the picture loads from the host that served the page, as the
    // page's img-src 'self' demands.
    return SharedPicturePage::Page("/s/" + link->pageKey + "/" + link->imageKey + ".jpg", language);
}

HttpResponse SharedPictureRoutes::ServePicture(const HttpRequest& pRequest) const {
    std::optional<std::string> picture;
    HttpResponse response;
    try {
        WithStores(false, [&](AccountStore&, SharedPictureStore& pPictures) {
            picture = pPictures.Picture(pRequest.matches.at(0), pRequest.matches.at(1), Now());
            return ApiAnswer::Ok();
        });
    } catch (const std::exception& error) {
        RequestLog::Message(std::string("store failure: ") + error.what());
        response.status = 503;
        response.Set("Retry-After", "5");
        return response;
    }
    // A missing row and a text that decodes to nothing both end in the bare 404 below.
    std::string bytes = picture ? PageRoutes::FromBase64(*picture) : std::string();
    if (bytes.empty()) {
        response.status = 404;
        return response;
    }
    return SharedPicturePage::Picture(std::move(bytes));
}

// Call it once at most: assigning to a std::thread that is still joinable terminates the process.
// The first sweep comes after one full interval, not at the start.
void SharedPictureRoutes::StartSweep() {
    sweeper = std::thread([this] {
        std::unique_lock lock(sweepMutex);
        while (!sweepWake.wait_for(lock, std::chrono::seconds(config.shareSweepSeconds), [this] { return stopping; })) {
            // The mutex is free during the sweep, so the destructor can set stopping meanwhile;
            // the next wait_for tests the flag before it sleeps.
            lock.unlock();
            Sweep();
            lock.lock();
        }
    });
}

// Catches exceptions itself, since one that left the thread's function would terminate the
// process.
void SharedPictureRoutes::Sweep() const {
    try {
        std::int64_t deleted = 0;
        WithStores(true, [&](AccountStore&, SharedPictureStore& pPictures) {
            deleted = pPictures.DeleteExpired(Now());
            return ApiAnswer::Ok();
        });
        if (deleted > 0) RequestLog::Message("shared pictures: " + std::to_string(deleted) + " expired, deleted");
    } catch (const std::exception& error) {
        // The next sweep tries again; a GET never shows an expired picture meanwhile.
        RequestLog::Message(std::string("shared pictures: the sweep failed: ") + error.what());
    }
}
