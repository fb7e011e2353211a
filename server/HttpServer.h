#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ServerConfig.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class AccountApi;
class AccountStore;
class AuthService;
class ChainRunner;
class ConnectionPool;
class MailOutbox;
class PageRoutes;
struct ApiAnswer;

// The HTTP side of tessary-server: the API under /api, the pages, the kids'
// pictures and, when asked, the browser app. One log line per request, with
// the path only (the fetch query holds the token) and never a body.
class HttpServer {
public:
    explicit HttpServer(ServerConfig pConfig);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Opens the store (applying the schema), binds the port and sets up the
    // routes; false with pError when any of it fails.
    bool Start(std::string& pError);
    // Serves until Stop(); false when listening failed.
    bool Run();
    void Stop();
    int BoundPort() const { return boundPort; }

private:
    void Route();
    void RouteApi();
    void RoutePictures();
    void SetUpCors();
    void Respond(httplib::Response& pResponse, const ApiAnswer& pAnswer) const;
    // Runs one API handler, turning a store failure into a 500.
    template <typename Handler>
    void Guarded(httplib::Response& pResponse, Handler pHandler) const;
    ApiAnswer WithStore(bool pWrite, const std::function<ApiAnswer(AccountStore&)>& pHandler) const;

    ServerConfig config;
    int boundPort = 0;
    std::unique_ptr<httplib::Server> server;
    std::unique_ptr<ConnectionPool> pool;
    std::unique_ptr<MailOutbox> outbox;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<AccountApi> api;
    std::unique_ptr<ChainRunner> chain;
    std::unique_ptr<PageRoutes> pages;
};
