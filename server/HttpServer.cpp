#include "HttpServer.h"

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

#include "AccountApi.h"
#include "AccountStore.h"
#include "ApiAnswer.h"
#include "AuthService.h"
#include "ChainRunner.h"
#include "ConnectionPool.h"
#include "MailOutbox.h"
#include "PageRoutes.h"
#include "RequestReader.h"
#include "SchemaMigrations.h"
#include "SqlTransaction.h"

namespace {

using Json = nlohmann::ordered_json;

thread_local std::chrono::steady_clock::time_point requestStart;

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// A path as the log may show it: printable, short. The query is never given.
std::string LoggedPath(const std::string& pPath) {
    std::string out;
    for (char c : pPath.substr(0, 200)) out += (c > ' ' && c < 0x7f) ? c : '?';
    return out;
}

void LogRequest(const httplib::Request& pRequest, const httplib::Response& pResponse) {
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", milliseconds);
    const std::string line = UtcStamp() + " " + pRequest.remote_addr + " " + LoggedPath(pRequest.method) + " " +
                             LoggedPath(pRequest.path) + " " + std::to_string(pResponse.status) + " " + duration +
                             " " + std::to_string(pResponse.body.size()) + "B\n";
    std::lock_guard lock(LogMutex());
    std::cerr << line << std::flush;
}

}  // namespace

HttpServer::HttpServer(ServerConfig pConfig) : config(std::move(pConfig)) {}

HttpServer::~HttpServer() = default;

bool HttpServer::Start(std::string& pError) {
    try {
        std::filesystem::create_directories(config.dataFolder);
        pool = std::make_unique<ConnectionPool>(config.DatabaseAddress(), config.DatabaseConnections());
        auto connection = pool->Acquire();
        const auto version = SchemaMigrations::Apply(*connection);
        std::cerr << "tessary-server: " << pool->Backend() << " store at schema version " << version << "\n";
    } catch (const std::exception& error) {
        pError = error.what();
        return false;
    }

    if (config.UsesTls()) {
        server = std::make_unique<httplib::SSLServer>(config.tlsCertificate.c_str(), config.tlsKey.c_str());
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid()) {
        pError = "cannot read the TLS certificate or key";
        return false;
    }
    const unsigned threads = config.threads;
    server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server->set_payload_max_length(config.maxBodyBytes);
    // What the browser app needs beyond httplib's own table.
    server->set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    server->set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    server->set_read_timeout(30);
    server->set_write_timeout(30);
    // Kept-alive connections hand their thread on now and then, so that no
    // client waits behind others that keep theirs.
    server->set_keep_alive_max_count(100);
    server->set_keep_alive_timeout(5);
    // Headers and body go in two writes: without this, the body of a small
    // answer waits for the client's delayed acknowledgement (about 40 ms).
    server->set_tcp_nodelay(true);

    if (config.port == 0) {
        boundPort = server->bind_to_any_port(config.listenAddress);
    } else if (server->bind_to_port(config.listenAddress, config.port)) {
        boundPort = config.port;
    } else {
        boundPort = -1;
    }
    if (boundPort <= 0) {
        pError = "cannot listen on " + config.listenAddress + ":" + std::to_string(config.port);
        return false;
    }
    if (config.publicUrl.empty() && (config.listenAddress == "0.0.0.0" || config.listenAddress == "::")) {
        std::cerr << "tessary-server: no --public-url; reset links and pictures will name localhost\n";
    }

    const std::string origin = config.LinkOrigin(boundPort);
    outbox = std::make_unique<MailOutbox>(MailOutbox::Settings{config.OutboxFolder(), config.smtpUrl, config.smtpUser,
                                                               config.smtpPassword, config.mailFrom});
    auth = std::make_unique<AuthService>(*pool, config, *outbox, origin);
    api = std::make_unique<AccountApi>(origin, *outbox, config.supportAddress);
    chain = std::make_unique<ChainRunner>(*pool, *api);
    pages = std::make_unique<PageRoutes>(config, origin, *auth);
    Route();

    if (!config.portFile.empty()) {
        const std::string temporary = config.portFile + ".tmp";
        std::ofstream(temporary) << boundPort << "\n";
        std::filesystem::rename(temporary, config.portFile);
    }
    std::cerr << "tessary-server: listening on " << (config.UsesTls() ? "https://" : "http://") << config.listenAddress
              << ":" << boundPort << "\n";
    return true;
}

bool HttpServer::Run() { return server->listen_after_bind(); }

void HttpServer::Stop() {
    if (server) server->stop();
}

void HttpServer::Respond(httplib::Response& pResponse, const ApiAnswer& pAnswer) const {
    pResponse.status = pAnswer.status;
    pResponse.set_header("Cache-Control", "no-store");
    pResponse.set_content(pAnswer.body.dump(), "application/json");
}

template <typename Handler>
void HttpServer::Guarded(httplib::Response& pResponse, Handler pHandler) const {
    try {
        Respond(pResponse, pHandler());
    } catch (const std::exception& error) {
        {
            std::lock_guard lock(LogMutex());
            std::cerr << UtcStamp() << " store failure: " << error.what() << "\n";
        }
        Respond(pResponse, ApiAnswer::Error(500, "the server could not store this, try again"));
    }
}

ApiAnswer HttpServer::WithStore(bool pWrite, const std::function<ApiAnswer(AccountStore&)>& pHandler) const {
    auto connection = pool->Acquire();
    AccountStore store(*connection);
    SqlTransaction transaction(*connection, pWrite ? SqlTransaction::Kind::Write : SqlTransaction::Kind::Read);
    ApiAnswer answer = pHandler(store);
    transaction.Commit();
    return answer;
}

void HttpServer::Route() {
    server->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server->set_logger(LogRequest);
    server->set_error_handler([](const httplib::Request&, httplib::Response& pResponse) {
        if (!pResponse.body.empty()) return;
        const std::string reason = pResponse.status == 413 ? "the request is too large"
                                   : pResponse.status == 404 ? "not found"
                                                             : "bad request";
        pResponse.set_content(ApiAnswer::Error(pResponse.status, reason).body.dump(), "application/json");
    });
    RouteApi();
    RoutePictures();
    pages->Route(*server);
    SetUpCors();
}

void HttpServer::RouteApi() {
    const auto withBody = [this](auto pHandler) {
        return [this, pHandler](const httplib::Request& pRequest, httplib::Response& pResponse) {
            Guarded(pResponse, [&] {
                std::string error;
                const auto body = RequestReader::ParseObject(pRequest.body, error);
                if (!body) return ApiAnswer::Error(400, error);
                return pHandler(*body, pRequest);
            });
        };
    };
    const auto now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };

    server->Post("/api/enter", withBody([this](const Json& pBody, const httplib::Request& pRequest) {
                     return auth->Enter(pBody, pRequest.remote_addr);
                 }));
    server->Post("/api/forgot_password", withBody([this](const Json& pBody, const httplib::Request& pRequest) {
                     return auth->ForgotPassword(pBody, pRequest.remote_addr);
                 }));
    server->Get("/api/fetch", [this, now](const httplib::Request& pRequest, httplib::Response& pResponse) {
        Guarded(pResponse, [&] {
            const std::optional<std::string> token =
                pRequest.has_param("token") ? std::optional(pRequest.get_param_value("token")) : std::nullopt;
            std::optional<AccountApi::Session> session;
            ApiAnswer answer = WithStore(false, [&](AccountStore& pStore) {
                session = AccountApi::Authenticate(pStore, token, now());
                return session ? api->Fetch(pStore, *session,
                                            RequestReader::ReadKnownRevisions(pRequest.get_param_value("known")))
                               : ApiAnswer::Error(401, "not logged in");
            });
            if (session && session->stale) {
                WithStore(true, [&](AccountStore& pStore) {
                    AccountApi::Touch(pStore, *session, now());
                    return ApiAnswer::Ok();
                });
            }
            return answer;
        });
    });
    server->Post("/api/logout", withBody([this](const Json& pBody, const httplib::Request&) {
                     return WithStore(true, [&](AccountStore& pStore) { return api->Logout(pStore, pBody); });
                 }));
    server->Post("/api/kids", withBody([this, now](const Json& pBody, const httplib::Request&) {
                     std::string error;
                     const auto kid = RequestReader::ReadKid(pBody, error);
                     if (!kid) return ApiAnswer::Error(400, error);
                     return WithStore(true, [&](AccountStore& pStore) { return api->CreateKid(pStore, *kid, now()); });
                 }));
    server->Put(R"(/api/kids/([^/]*))", withBody([this, now](const Json& pBody, const httplib::Request& pRequest) {
                    const std::string id = pRequest.matches[1];
                    std::string error;
                    const auto kid = RequestReader::ReadKid(pBody, error);
                    if (!kid) return ApiAnswer::Error(400, error);
                    return WithStore(true,
                                     [&](AccountStore& pStore) { return api->UpdateKid(pStore, id, *kid, now()); });
                }));
    server->Post("/api/events", withBody([this, now](const Json& pBody, const httplib::Request&) {
                     return WithStore(true, [&](AccountStore& pStore) { return api->Events(pStore, pBody, now()); });
                 }));
    server->Post("/api/support", withBody([this, now](const Json& pBody, const httplib::Request&) {
                     return WithStore(true, [&](AccountStore& pStore) { return api->Support(pStore, pBody, now()); });
                 }));
    server->Post("/api/chain", withBody([this](const Json& pBody, const httplib::Request&) { return chain->Run(pBody); }));
}

void HttpServer::RoutePictures() {
    server->Get(R"(/pictures/([0-9a-f]{1,64})/([0-9a-f]{1,64})\.png)",
                [this](const httplib::Request& pRequest, httplib::Response& pResponse) {
                    std::optional<std::string> picture;
                    try {
                        WithStore(false, [&](AccountStore& pStore) {
                            picture = pStore.KidPicture(pRequest.matches[1], pRequest.matches[2]);
                            return ApiAnswer::Ok();
                        });
                    } catch (const std::exception&) {
                        pResponse.status = 500;
                        return;
                    }
                    std::string bytes;
                    if (picture) bytes = PageRoutes::FromBase64(*picture);
                    if (bytes.empty()) {
                        pResponse.status = 404;
                        return;
                    }
                    // A new picture gets a new address, so this one never changes.
                    pResponse.set_header("Cache-Control", "private, max-age=31536000, immutable");
                    pResponse.set_content(bytes, "image/png");
                });
}

void HttpServer::SetUpCors() {
    if (config.webOrigin.empty()) return;
    const std::string origin = config.webOrigin;
    server->Options(R"(/api/.*)", [origin](const httplib::Request& pRequest, httplib::Response& pResponse) {
        if (pRequest.get_header_value("Origin") != origin) {
            pResponse.status = 403;
            return;
        }
        pResponse.status = 204;
        pResponse.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
        pResponse.set_header("Access-Control-Allow-Headers", "Content-Type");
        pResponse.set_header("Access-Control-Max-Age", "600");
    });
    server->set_post_routing_handler([origin](const httplib::Request& pRequest, httplib::Response& pResponse) {
        // Only the configured origin may read the answers from a browser.
        if (pRequest.get_header_value("Origin") == origin) {
            pResponse.set_header("Access-Control-Allow-Origin", origin);
            pResponse.set_header("Vary", "Origin");
        }
    });
}
