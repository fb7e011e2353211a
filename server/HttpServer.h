#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "HttpRouter.h"
#include "HttpTransport.h"
#include "ServerConfig.h"
#include "ServerMetrics.h"

class AccountApi;
class AccountStore;
class AuthService;
class ChainRunner;
class ConnectionPool;
class MailOutbox;
class PageRoutes;
class SharedPictureRoutes;
class WorkerPool;
struct ApiAnswer;

// tessary-server's routes over its HTTP transport: the API under /api, the
// pages, the kids' pictures, the browser app when asked, and /healthz,
// /readyz and /metrics for whoever balances or watches it. Handlers that
// touch the store or files run on the worker pool; a full pool answers 503
// at once. One log line per request, with the path only (the fetch query
// holds the token) and never a body.
class HttpServer {
public:
    explicit HttpServer(ServerConfig pConfig);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Opens the store (applying the schema), binds the port and sets up the
    // routes; false with pError when any of it fails.
    bool Start(std::string& pError);
    // Serves until Stop() or the end of a drain.
    bool Run();
    void Stop();
    // Stops taking connections, /readyz answers 503, requests in flight are
    // answered; Run() ends once they are, or after the configured bound.
    void Drain();
    int BoundPort() const { return boundPort; }
    static HttpResponse Respond(const ApiAnswer& pAnswer);
    // Runs one API handler, turning a store failure into a 503 (stalled) or a 500.
    static HttpResponse Guarded(const std::function<ApiAnswer()>& pHandler);

private:
    void Handle(HttpRequest pRequest, HttpTransport::Answer pAnswer);
    // What every answer gets on its way out: an error body, CORS, gzip.
    void Finish(const HttpRequest& pRequest, HttpResponse& pResponse) const;
    HttpResponse Fallback(const HttpRequest& pRequest) const;
    void RouteApi();
    void RouteOperations();
    void RoutePictures();
    void RouteCors();
    void AddGauges();
    ApiAnswer WithStore(bool pWrite, const std::function<ApiAnswer(AccountStore&)>& pHandler) const;
    // The handler of a route whose body is a JSON object.
    HttpRouter::Handler WithBody(std::function<ApiAnswer(const nlohmann::ordered_json&, const HttpRequest&)> pHandler) const;

    ServerConfig config;
    int boundPort = 0;
    ServerMetrics metrics;
    HttpRouter router;
    std::unique_ptr<WorkerPool> workers;
    std::unique_ptr<HttpTransport> transport;
    std::unique_ptr<ConnectionPool> pool;
    std::unique_ptr<MailOutbox> outbox;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<AccountApi> api;
    std::unique_ptr<ChainRunner> chain;
    std::unique_ptr<PageRoutes> pages;
    std::unique_ptr<SharedPictureRoutes> sharedPictures;
};
