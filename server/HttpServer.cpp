/*
 * Wires the server together and carries each request from the transport to its answer. Start
 * prepares the store, opens the listener, builds the services and fills the router; it must
 * succeed before Run. The transport's callback enters Handle, which finds a route and runs its
 * handler at once or as a job on the worker pool, then lets Finish complete the response before it
 * is sent. JSON handlers are stacked from WithBody, Guarded and WithStore: parse the body, turn
 * exceptions into answers, work inside one transaction. Threads share the router and the services,
 * so the routes are all added during Start.
 */
#include "HttpServer.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "AccountApi.h"
#include "AccountStore.h"
#include "ApiAnswer.h"
#include "AuthService.h"
#include "ChainRunner.h"
#include "ConnectionPool.h"
#include "DataFolder.h"
#include "ForwardedFor.h"
#include "account/Gzip.h"
#include "MailOutbox.h"
#include "PageRoutes.h"
#include "RequestLog.h"
#include "RequestReader.h"
#include "SchemaMigrations.h"
#include "SharedPictureRoutes.h"
#include "SqlTransaction.h"
#include "WorkerPool.h"

namespace {

using Json = nlohmann::ordered_json;

// Answers smaller than this go as they are: gzip would save little.
constexpr std::size_t kCompressFrom = 1024;

// Wall-clock time in whole seconds, passed to the account code as a parameter so that it need not
// read the clock for these calls.
std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The text for an answer that has only a status. Statuses without a case fall into two groups: 502
// gives the "try again" text, 403 gives "bad request".
std::string ErrorReason(int pStatus) {
    switch (pStatus) {
    case 404: return "not found";
    case 405: return "method not allowed";
    case 413: return "the request is too large";
    case 503: return "the server is busy, try again";
    default: return pStatus >= 500 ? "the server could not answer, try again" : "bad request";
    }
}

// Copies the configuration into the transport's own settings, turning plain second counts into
// durations. A setting not assigned here keeps the transport's default.
HttpTransport::Settings TransportSettings(const ServerConfig& pConfig) {
    HttpTransport::Settings settings;
    settings.address = pConfig.listenAddress;
    settings.port = pConfig.port;
    settings.tlsCertificate = pConfig.tlsCertificate;
    settings.tlsKey = pConfig.tlsKey;
    settings.ioThreads = pConfig.ioThreads;
    settings.maxConnections = pConfig.maxConnections;
    settings.maxConnectionsPerAddress = pConfig.maxConnectionsPerAddress;
    settings.headerTimeout = std::chrono::seconds(pConfig.headerTimeoutSeconds);
    settings.bodyTimeout = std::chrono::seconds(pConfig.bodyTimeoutSeconds);
    settings.idleTimeout = std::chrono::seconds(pConfig.idleTimeoutSeconds);
    settings.limits.maxBodyBytes = pConfig.maxBodyBytes;
    settings.limits.maxInflatedBytes = pConfig.maxInflatedBytes;
    return settings;
}

}  // namespace

HttpServer::HttpServer(ServerConfig pConfig) : config(std::move(pConfig)) {}

HttpServer::~HttpServer() {
    // Jobs still queued use the store and the routes: they end first.
    if (workers) workers->Stop();
    // Reset by hand, before any member is destroyed, because the transport's callback reaches the
    // router and the workers through this object.
    transport.reset();
}

// Returns false with pError filled when the data folder, the store or the listener fails. The
// steps depend on each other: the schema is brought up to date before the port opens, and the
// services need the port that was really bound.
bool HttpServer::Start(std::string& pError) {
    try {
        if (const auto problem = DataFolder::Prepare(config.dataFolder)) {
            pError = *problem;
            return false;
        }
        pool = std::make_unique<ConnectionPool>(
            config.DatabaseAddress(), config.DatabaseConnections(),
            ConnectionPool::Limits{config.storeWaitMilliseconds, config.statementTimeoutMilliseconds});
        // Borrowed for the migration only: the lease ends with the try block, before any request
        // needs a connection. A store that cannot be reached throws here and so stops the start.
        auto connection = pool->Acquire();
        const auto version = SchemaMigrations::Apply(*connection);
        std::cerr << "tessary-server: " << pool->Backend() << " store at schema version " << version << "\n";
    } catch (const std::exception& error) {
        pError = error.what();
        return false;
    }

    transport = std::make_unique<HttpTransport>(
        TransportSettings(config),
        [this](HttpRequest pRequest, HttpTransport::Answer pAnswer) {
            // Settled before routing, so handlers that are given remoteAddress see the client's
            // address as ForwardedFor works it out, not simply the peer of the socket.
            pRequest.remoteAddress = ForwardedFor::ClientAddress(pRequest, config.trustedProxy);
            Handle(std::move(pRequest), std::move(pAnswer));
        },
        metrics);
    if (!transport->Listen(pError)) return false;
    // Read back from the transport rather than taken from the configuration: with port 0 the
    // system picks the port, and the links, the port file and the log line need the real one.
    boundPort = transport->BoundPort();
    // Both values are wildcards that mean "every interface", so they name no host that a link
    // could use.
    if (config.publicUrl.empty() && (config.listenAddress == "0.0.0.0" || config.listenAddress == "::")) {
        std::cerr << "tessary-server: no --public-url; reset links and pictures will name localhost\n";
    }

    const std::string origin = config.LinkOrigin(boundPort);
    outbox = std::make_unique<MailOutbox>(MailOutbox::Settings{config.OutboxFolder(), config.smtpUrl, config.smtpUser,
                                                               config.smtpPassword, config.mailFrom});
    // The order matters from here: the outbox and the pool exist before the services that receive
    // them, the api before the chain, and auth before the pages.
    auth = std::make_unique<AuthService>(*pool, config, *outbox, origin);
    api = std::make_unique<AccountApi>(origin, *outbox, config);
    chain = std::make_unique<ChainRunner>(*pool, *api, config.maxAnswerBytes);
    pages = std::make_unique<PageRoutes>(config, origin, *auth);
    workers = std::make_unique<WorkerPool>(config.threads, config.maxQueuedRequests);
    RouteOperations();
    RouteApi();
    RoutePictures();
    // These patterns come after the operations, API and picture routes. The router takes the first
    // match, so an earlier route wins where two overlap.
    pages->Route(router);
    sharedPictures = std::make_unique<SharedPictureRoutes>(*pool, config, origin);
    sharedPictures->Route(router);
    sharedPictures->StartSweep();
    RouteCors();
    AddGauges();

    if (!config.portFile.empty()) {
        // Written under another name and then renamed, so a process that waits for the port file
        // never reads half a number. The stream is a temporary, so it is flushed and closed before
        // the rename.
        const std::string temporary = config.portFile + ".tmp";
        std::ofstream(temporary) << boundPort << "\n";
        std::filesystem::rename(temporary, config.portFile);
    }
    std::cerr << "tessary-server: listening on " << (config.UsesTls() ? "https://" : "http://") << config.listenAddress
              << ":" << boundPort << "\n";
    return true;
}

// Needs a Start that returned true, because the transport is used without a check.
bool HttpServer::Run() {
    transport->Run();
    return true;
}

// Does nothing before Start has made the transport, as Drain does too.
void HttpServer::Stop() {
    if (transport) transport->Stop();
}

void HttpServer::Drain() {
    if (transport) transport->Drain(std::chrono::seconds(config.drainSeconds));
}

// Find runs first because it writes the captured groups into the request, which is then moved into
// the job. The route pointer stays good inside the job since no route is added once Start is done.
void HttpServer::Handle(HttpRequest pRequest, HttpTransport::Answer pAnswer) {
    const HttpRouter::Route* route = router.Find(pRequest);
    if (route && route->runs == HttpRouter::Runs::Inline) {
        // Runs on the calling thread, so the answer is ready before Handle returns and does not
        // depend on room in the worker queue.
        HttpResponse response = route->handler(pRequest);
        response.route = route->name;
        Finish(pRequest, response);
        return pAnswer(std::move(response));
    }
    // A second copy of the callback, since the job takes pAnswer with it. When the queue refuses
    // the job, this copy is what can still answer.
    const auto answer = pAnswer;
    auto job = [this, route, request = std::move(pRequest), pAnswer = std::move(pAnswer)] {
        // A path without a route also goes to a worker, because Fallback may read a file.
        HttpResponse response = route ? route->handler(request) : Fallback(request);
        if (route) response.route = route->name;
        Finish(request, response);
        pAnswer(std::move(response));
    };
    // A full queue is answered at once with 503 and a hint to retry after one second, instead of
    // letting requests pile up without bound.
    if (!workers->TryPost(std::move(job))) {
        HttpResponse busy = Respond(ApiAnswer::Error(503, ErrorReason(503)));
        busy.Set("Retry-After", "1");
        busy.route = "busy";
        answer(std::move(busy));
    }
}

// Files of the pages and of the browser app; 404 for any other path.
HttpResponse HttpServer::Fallback(const HttpRequest& pRequest) const {
    // A known path asked with another method ends here too: Find returns null for a POST to
    // /healthz, and the answer is 404. The body stays empty because Finish writes the error text.
    if (pRequest.method == "GET" || pRequest.method == "HEAD") {
        if (auto file = pages->ServeFile(pRequest)) return std::move(*file);
    }
    HttpResponse response;
    response.status = 404;
    response.route = "other";
    return response;
}

// Completes a response in an order that matters: the error body first, then the cross-origin
// headers, then compression, which needs the final body and extends the Vary value left by the
// step before.
void HttpServer::Finish(const HttpRequest& pRequest, HttpResponse& pResponse) const {
    // A handler may set just a status and leave the text to this step; an error that already has a
    // body keeps it.
    if (pResponse.status >= 400 && pResponse.body.empty()) {
        pResponse.SetContent(ApiAnswer::Error(pResponse.status, ErrorReason(pResponse.status)).body.dump(),
                             "application/json");
    }
    // Only the configured origin may read the answers from a browser.
    if (!config.webOrigin.empty() && pRequest.Header("origin") == config.webOrigin) {
        pResponse.Set("Access-Control-Allow-Origin", config.webOrigin);
        // Joined with what is there because Set would replace it: "Accept-Encoding" becomes
        // "Accept-Encoding, Origin".
        pResponse.Set("Vary", pResponse.Has("Vary") ? pResponse.Get("Vary") + ", Origin" : "Origin");
    }
    // A body of exactly 1024 bytes still goes plain. One that already has a Content-Encoding is
    // left alone, or it would be packed twice. HEAD is treated like GET, so both report the same
    // length.
    if (pResponse.body.size() > kCompressFrom && !pResponse.Has("Content-Encoding") &&
        Gzip::Worthwhile(pResponse.Get("Content-Type")) && pRequest.Accepts("gzip")) {
        std::string packed = Gzip::Compress(pResponse.body, Gzip::kFastLevel);
        // Where zlib fails the answer goes as it is.
        if (packed.empty()) return;
        pResponse.body = std::move(packed);
        pResponse.Set("Content-Encoding", "gzip");
        const std::string vary = pResponse.Get("Vary");
        // A cache must keep the packed and the plain form apart. The check avoids naming the
        // header twice when the handler has already done so.
        if (vary.find("Accept-Encoding") == std::string::npos) {
            pResponse.Set("Vary", vary.empty() ? "Accept-Encoding" : vary + ", Accept-Encoding");
        }
        // The compressed bytes are another entity: their tag differs.
        const std::string tag = pResponse.Get("ETag");
        // The suffix goes inside the closing quote: "abc" becomes "abc-gzip". An empty tag, being
        // just two quotes, or one without a closing quote is left as it is.
        if (tag.size() > 2 && tag.back() == '"') pResponse.Set("ETag", tag.substr(0, tag.size() - 1) + "-gzip\"");
    }
}

// Turns an API answer into JSON that no cache may store. Retry-After is sent only when the answer
// carries a delay.
HttpResponse HttpServer::Respond(const ApiAnswer& pAnswer) {
    HttpResponse response;
    response.status = pAnswer.status;
    response.Set("Cache-Control", "no-store");
    if (pAnswer.retryAfter) response.Set("Retry-After", std::to_string(*pAnswer.retryAfter));
    response.SetContent(pAnswer.body.dump(), "application/json");
    return response;
}

// The outer layer of the JSON handlers: an exception derived from std::exception becomes an answer
// here and does not reach the worker. Its text goes to the log only, while the client gets a fixed
// sentence.
HttpResponse HttpServer::Guarded(const std::function<ApiAnswer()>& pHandler) {
    try {
        return Respond(pHandler());
    } catch (const SqlBusy& error) {
        // A store that stalls: the client tries again in a moment.
        RequestLog::Message(std::string("store busy: ") + error.what());
        ApiAnswer busy = ApiAnswer::Error(503, "the server is busy, try again");
        // Becomes the Retry-After header in Respond, in seconds.
        busy.retryAfter = 1;
        return Respond(busy);
    } catch (const std::exception& error) {
        RequestLog::Message(std::string("store failure: ") + error.what());
        return Respond(ApiAnswer::Error(500, "the server could not store this, try again"));
    }
}

// Runs one handler inside one transaction on a borrowed connection. An exception skips the Commit
// and passes on to the caller. An error answer that is returned normally does not: after a 401 or
// 400 the transaction is still committed, so a handler must throw to avoid that.
ApiAnswer HttpServer::WithStore(bool pWrite, const std::function<ApiAnswer(AccountStore&)>& pHandler) const {
    auto connection = pool->Acquire();
    AccountStore store(*connection);
    // Declared after the connection and so destroyed before it: the transaction is over by the
    // time the connection is given up.
    SqlTransaction transaction(*connection, pWrite ? SqlTransaction::Kind::Write : SqlTransaction::Kind::Read);
    ApiAnswer answer = pHandler(store);
    transaction.Commit();
    return answer;
}

HttpRouter::Handler HttpServer::WithBody(
    std::function<ApiAnswer(const Json&, const HttpRequest&)> pHandler) const {
    // The handler is captured by value because the router keeps this function long after WithBody
    // has returned. The inner lambda can use references, since Guarded calls it before returning.
    return [pHandler](const HttpRequest& pRequest) {
        return Guarded([&] {
            std::string error;
            const auto body = RequestReader::ParseObject(pRequest.body, error);
            // A body that is not accepted as a JSON object ends here with the parser's message,
            // before the handler runs.
            if (!body) return ApiAnswer::Error(400, error);
            return pHandler(*body, pRequest);
        });
    };
}

void HttpServer::RouteOperations() {
    // Touches neither the store nor the workers, so it answers even when both are stuck: it tells
    // that the process lives, not that it can serve.
    router.Add("GET", "/healthz", "/healthz", [](const HttpRequest&) {
        HttpResponse response = Respond(ApiAnswer::Ok(Json{{"status", "alive"}}));
        return response;
    }, HttpRouter::Runs::Inline);
    // Runs on a worker, the default, because borrowing a connection may wait. Draining is checked
    // first, so a server that is going away reports 503 without asking the store.
    router.Add("GET", "/readyz", "/readyz", [this](const HttpRequest&) {
        if (transport->Draining()) return Respond(ApiAnswer::Error(503, "draining"));
        try {
            auto connection = pool->Acquire();
            connection->Execute("SELECT 1");
        } catch (const std::exception& error) {
            RequestLog::Message(std::string("store unreachable: ") + error.what());
            return Respond(ApiAnswer::Error(503, "the store is unreachable"));
        }
        return Respond(ApiAnswer::Ok(Json{{"status", "ready"}}));
    });
    // Inline, so the figures can still be read while all workers are busy, which is when they
    // matter.
    router.Add("GET", "/metrics", "/metrics", [this](const HttpRequest&) {
        HttpResponse response;
        response.Set("Cache-Control", "no-store");
        response.SetContent(metrics.Text(), "text/plain; version=0.0.4; charset=utf-8");
        return response;
    }, HttpRouter::Runs::Inline);
}

// Registers functions rather than numbers, so a gauge can read the current value when asked. They
// use the transport, the workers and the pool without a check, so Start calls this after making
// all three.
void HttpServer::AddGauges() {
    metrics.AddGauge("tessary_http_open_connections", "Client connections open now.",
                     [this] { return static_cast<double>(transport->OpenConnections()); });
    metrics.AddGauge("tessary_worker_queue_depth", "Requests waiting for a worker.",
                     [this] { return static_cast<double>(workers->Queued()); });
    metrics.AddGauge("tessary_workers_busy", "Workers running a request.",
                     [this] { return static_cast<double>(workers->Busy()); });
    metrics.AddGauge("tessary_workers", "Worker threads.", [this] { return static_cast<double>(workers->Threads()); });
    metrics.AddGauge("tessary_store_connections_in_use", "Store connections lent to a request now.",
                     [this] { return static_cast<double>(pool->InUse()); });
    metrics.AddGauge("tessary_store_connections_max", "Store connections this process may open.",
                     [this] { return static_cast<double>(pool->Capacity()); });
    metrics.AddGauge("tessary_draining", "1 once the server drains.", [this] { return transport->Draining() ? 1.0 : 0.0; });
}

// Sign-in, password reset and the chain are called without WithStore, because AuthService and
// ChainRunner were given the pool itself. The other routes open their transaction here, for
// writing except in the main part of fetch.
void HttpServer::RouteApi() {
    router.Add("POST", "/api/enter", "/api/enter", WithBody([this](const Json& pBody, const HttpRequest& pRequest) {
                   return auth->Enter(pBody, pRequest.remoteAddress);
               }));
    router.Add("POST", "/api/forgot_password", "/api/forgot_password",
               WithBody([this](const Json& pBody, const HttpRequest& pRequest) {
                   return auth->ForgotPassword(pBody, pRequest.remoteAddress);
               }));
    router.Add("GET", "/api/fetch", "/api/fetch", [this](const HttpRequest& pRequest) {
        return Guarded([&] {
            // Keeps a missing token apart from an empty one: "?token=" gives an empty string, no
            // parameter gives none.
            const std::optional<std::string> token =
                pRequest.HasParam("token") ? std::optional(pRequest.Param("token")) : std::nullopt;
            // Lives outside the transaction so that the step after it can still see who was logged
            // in.
            std::optional<AccountApi::Session> session;
            ApiAnswer answer = WithStore(false, [&](AccountStore& pStore) {
                session = AccountApi::Authenticate(pStore, token, Now());
                return session ? api->Fetch(pStore, *session,
                                            RequestReader::ReadKnownRevisions(pRequest.Param("known")))
                               : ApiAnswer::Error(401, "not logged in");
            });
            // The fetch itself only reads. A session marked stale is touched in a second, writing
            // transaction, so most of the work needs no write lock and a fresh session causes no
            // write at all.
            if (session && session->stale) {
                WithStore(true, [&](AccountStore& pStore) {
                    AccountApi::Touch(pStore, *session, Now());
                    return ApiAnswer::Ok();
                });
            }
            return answer;
        });
    });
    router.Add("POST", "/api/logout", "/api/logout", WithBody([this](const Json& pBody, const HttpRequest&) {
                   return WithStore(true, [&](AccountStore& pStore) { return api->Logout(pStore, pBody); });
               }));
    router.Add("POST", "/api/kids", "/api/kids", WithBody([this](const Json& pBody, const HttpRequest&) {
                   std::string error;
                   // Checked before WithStore, so a bad kid is refused without borrowing a
                   // connection.
                   const auto kid = RequestReader::ReadKid(pBody, error);
                   if (!kid) return ApiAnswer::Error(400, error);
                   return WithStore(true, [&](AccountStore& pStore) { return api->CreateKid(pStore, *kid, Now()); });
               }));
    // The name holds {id} in place of the real value, so all kids share one entry in the metrics.
    router.Add("PUT", R"(/api/kids/([^/]*))", "/api/kids/{id}",
               WithBody([this](const Json& pBody, const HttpRequest& pRequest) {
                   // The first group of the pattern. It may be empty: "/api/kids/" matches too and
                   // passes an empty id on to UpdateKid.
                   const std::string id = pRequest.matches.at(0);
                   std::string error;
                   const auto kid = RequestReader::ReadKid(pBody, error);
                   if (!kid) return ApiAnswer::Error(400, error);
                   return WithStore(true, [&](AccountStore& pStore) { return api->UpdateKid(pStore, id, *kid, Now()); });
               }));
    router.Add("POST", "/api/events", "/api/events", WithBody([this](const Json& pBody, const HttpRequest&) {
                   return WithStore(true, [&](AccountStore& pStore) { return api->Events(pStore, pBody, Now()); });
               }));
    router.Add("POST", "/api/support", "/api/support", WithBody([this](const Json& pBody, const HttpRequest& pRequest) {
                   return WithStore(true, [&](AccountStore& pStore) {
                       return api->Support(pStore, pBody, Now(), pRequest.remoteAddress);
                   });
               }));
    router.Add("POST", "/api/chain", "/api/chain", WithBody([this](const Json& pBody, const HttpRequest& pRequest) {
                   return chain->Run(pBody, pRequest.remoteAddress);
               }));
}

void HttpServer::RoutePictures() {
    // Both parts must be 1 to 64 lower-case hex digits, and the dot before png is escaped, so
    // other characters never reach the store lookup.
    router.Add("GET", R"(/pictures/([0-9a-f]{1,64})/([0-9a-f]{1,64})\.png)", "/pictures", [this](const HttpRequest& pRequest) {
        HttpResponse response;
        std::optional<std::string> picture;
        try {
            // The handler must return an ApiAnswer, so the picture leaves through the captured
            // variable and the Ok is dropped. Errors are caught here instead of by Guarded, whose
            // result is always JSON.
            WithStore(false, [&](AccountStore& pStore) {
                picture = pStore.KidPicture(pRequest.matches.at(0), pRequest.matches.at(1));
                return ApiAnswer::Ok();
            });
        } catch (const std::exception& error) {
            RequestLog::Message(std::string("store failure: ") + error.what());
            response.status = 500;
            return response;
        }
        std::string bytes;
        // Decoded after the transaction has ended, so the connection is not held for it. No
        // picture and one that decodes to nothing both give 404.
        if (picture) bytes = PageRoutes::FromBase64(*picture);
        if (bytes.empty()) {
            response.status = 404;
            return response;
        }
        // A new picture gets a new address, so this one never changes.
        response.Set("Cache-Control", "private, max-age=31536000, immutable");
        response.SetContent(std::move(bytes), "image/png");
        return response;
    });
}

// Without a configured web origin no OPTIONS route exists, and a preflight gets the 404 of any
// unknown path.
void HttpServer::RouteCors() {
    if (config.webOrigin.empty()) return;
    router.Add("OPTIONS", R"(/api/.*)", "/api (preflight)", [this](const HttpRequest& pRequest) {
        HttpResponse response;
        if (pRequest.Header("origin") != config.webOrigin) {
            response.status = 403;
            return response;
        }
        // The allowed origin is not set here: Finish adds it, since the Origin header has just
        // been found equal to the configured one.
        response.status = 204;
        response.Set("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
        response.Set("Access-Control-Allow-Headers", "Content-Type, Content-Encoding");
        // In seconds: a browser may reuse this answer for up to ten minutes before it asks again.
        response.Set("Access-Control-Max-Age", "600");
        return response;
    }, HttpRouter::Runs::Inline);
}
