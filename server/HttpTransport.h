#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HttpRequest.h"
#include "HttpRequestReader.h"
#include "HttpResponse.h"

class HttpConnectionBase;
class ServerMetrics;
struct TransportContext;

// Carries requests to the server's handler and its answers back, on a few
// I/O threads that wait on every socket at once: an idle or slow connection
// costs a little memory and no thread. It limits connections in all and per
// address, times out slow headers, bodies and idle kept-alive connections,
// and drains on demand (no new connections, kept-alive ones closed, answers
// in flight finished).
class HttpTransport {
public:
    struct Settings {
        std::string address = "127.0.0.1";
        int port = 0;
        std::string tlsCertificate;
        std::string tlsKey;
        unsigned ioThreads = 2;
        std::size_t maxConnections = 4096;
        std::size_t maxConnectionsPerAddress = 256;
        std::chrono::milliseconds headerTimeout{10000};
        std::chrono::milliseconds bodyTimeout{60000};
        std::chrono::milliseconds idleTimeout{15000};
        std::chrono::milliseconds writeTimeout{30000};
        HttpRequestReader::Limits limits;
    };
    // Called on an I/O thread for each request read; pAnswer may be called on
    // any thread, once.
    using Answer = std::function<void(HttpResponse)>;
    using Handler = std::function<void(HttpRequest, Answer)>;

    HttpTransport(Settings pSettings, Handler pHandler, ServerMetrics& pMetrics);
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Binds and listens; false with pError (a busy port says so).
    bool Listen(std::string& pError);
    int BoundPort() const { return boundPort; }
    // Serves on the I/O threads until Stop() or the end of a drain.
    void Run();
    // Stops accepting and closes idle connections; the others close once
    // answered. Run() ends when none is left or pBound has passed.
    void Drain(std::chrono::milliseconds pBound);
    void Stop();
    bool Draining() const { return draining; }
    std::size_t OpenConnections() const;

private:
    friend class HttpConnectionBase;
    template <typename Stream>
    friend class HttpConnection;

    void Accept();
    // False when the limits refuse one more connection from pAddress.
    bool Admit(const std::string& pAddress);
    void Register(const std::shared_ptr<HttpConnectionBase>& pConnection);
    void Unregister(HttpConnectionBase* pConnection, const std::string& pAddress);

    Settings settings;
    Handler handler;
    ServerMetrics& metrics;
    std::unique_ptr<TransportContext> context;
    int boundPort = 0;
    std::atomic<bool> draining{false};
    std::atomic<bool> ending{false};
    mutable std::mutex mutex;
    std::map<std::string, std::size_t> perAddress;
    std::map<HttpConnectionBase*, std::weak_ptr<HttpConnectionBase>> connections;
    std::vector<std::thread> threads;
};
