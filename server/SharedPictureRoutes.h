#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "ApiAnswer.h"
#include "HttpRequest.h"
#include "HttpResponse.h"

class AccountStore;
class ConnectionPool;
class HttpRouter;
class SharedPictureStore;
struct ServerConfig;

// Pictures a logged-in parent shares by link. The app sends a JPEG; the
// store keeps the JPEG alone, the account that may withdraw it and its end.
// The link is a 256-bit random key (Base64url) and the picture has a key of
// its own; neither says whose it is. A link answers 404 once withdrawn or
// past its lifetime, and a sweep deletes the expired ones.
//   POST /api/shares           {"token", "picture": Base64 JPEG} -> {"share": link}
//   GET  /api/shares?token=    -> {"now": server clock, "shares": [link...]}, the newest first
//   POST /api/shares/withdraw  {"token", "id"}
//   GET  /s/KEY                the page; /s/KEY/IMAGEKEY.jpg the picture
class SharedPictureRoutes {
public:
    using Json = nlohmann::ordered_json;

    // Base64url characters of a 256-bit key.
    static constexpr std::size_t kKeyLength = 43;

    SharedPictureRoutes(ConnectionPool& pPool, const ServerConfig& pConfig, std::string pLinkOrigin);
    ~SharedPictureRoutes();
    SharedPictureRoutes(const SharedPictureRoutes&) = delete;
    SharedPictureRoutes& operator=(const SharedPictureRoutes&) = delete;

    void Route(HttpRouter& pRouter);
    // Deletes the expired links every sweep interval, until destroyed; a GET
    // refuses them in between.
    void StartSweep();

    // 256 random bits in Base64url without padding.
    static std::string RandomKey();

private:
    std::int64_t Now() const;
    ApiAnswer Create(const Json& pBody) const;
    ApiAnswer List(const std::optional<std::string>& pToken) const;
    ApiAnswer Withdraw(const Json& pBody) const;
    HttpResponse ServePage(const HttpRequest& pRequest) const;
    HttpResponse ServePicture(const HttpRequest& pRequest) const;
    Json LinkJson(const std::string& pPageKey, const std::string& pImageKey, std::int64_t pCreatedAt,
                  std::int64_t pExpiresAt) const;
    // Runs pHandler on a store connection in one transaction.
    ApiAnswer WithStores(bool pWrite,
                         const std::function<ApiAnswer(AccountStore&, SharedPictureStore&)>& pHandler) const;
    void Sweep() const;

    ConnectionPool& pool;
    const ServerConfig& config;
    std::string linkOrigin;
    std::thread sweeper;
    std::mutex sweepMutex;
    std::condition_variable sweepWake;
    bool stopping = false;
};
