/*
 * Accepts TCP connections with Boost.Asio, plain or under TLS, and runs them on one io_context
 * shared by the I/O threads. Listen has to succeed before Run, which blocks its caller until the
 * context stops. An accepted socket passes Admit, which counts it, then Register, which lets a
 * drain find it; Unregister undoes both. The mutex guards the two maps, while draining and ending
 * are atomics that can be read outside it.
 */
#include "HttpTransport.h"

#include "HttpConnection.h"
#include "RequestLog.h"
#include "ServerMetrics.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// Members are destroyed in reverse order, so the timer and the acceptor go before the io_context
// they are bound to; io must stay first.
struct TransportContext {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::unique_ptr<asio::ssl::context> tls;
    std::unique_ptr<asio::steady_timer> drainTimer;
};

HttpTransport::HttpTransport(Settings pSettings, Handler pHandler, ServerMetrics& pMetrics)
    : settings(std::move(pSettings)),
      handler(std::move(pHandler)),
      metrics(pMetrics),
      context(std::make_unique<TransportContext>()) {}

HttpTransport::~HttpTransport() {
    Stop();
    for (auto& thread : threads) {
        if (thread.joinable()) thread.join();
    }
    // The connections still held by the I/O context unregister as it goes, while the rest is whole.
    ending = true;
    // reset() nulls the pointer before it destroys the context, so an Unregister called on the way
    // finds context empty; ending keeps it from posting there.
    context.reset();
}

bool HttpTransport::Listen(std::string& pError) {
    const std::string where = settings.address + ":" + std::to_string(settings.port);
    if (!settings.tlsCertificate.empty()) {
        try {
            // The options leave TLS 1.2 and newer. A set context->tls is what makes Accept wrap
            // sockets in TLS.
            auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
            tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                             asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                             asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
            tls->use_certificate_chain_file(settings.tlsCertificate);
            tls->use_private_key_file(settings.tlsKey, asio::ssl::context::pem);
            context->tls = std::move(tls);
        } catch (const std::exception&) {
            pError = "cannot read the TLS certificate or key";
            return false;
        }
    }
    beast::error_code error;
    const auto address = asio::ip::make_address(settings.address, error);
    if (error) {
        pError = "cannot listen on " + where + ": not an IP address";
        return false;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(settings.port));
    auto& acceptor = context->acceptor;
    acceptor.open(endpoint.protocol(), error);
    // SO_REUSEADDR only: a restart may bind past old TIME_WAIT connections, but
    // no second server shares a port that is listened on (no SO_REUSEPORT).
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        pError = "cannot listen on " + where + ": " + error.message() +
                 (error == asio::error::address_in_use ? " (is another server running on this port?)" : "");
        return false;
    }
    // Port 0 lets the system choose a free port, so the real number is read back from the socket.
    boundPort = acceptor.local_endpoint().port();
    return true;
}

void HttpTransport::Run() {
    // The first accept is queued before any thread enters run(), which would return at once
    // without work. The caller is an I/O thread too: ioThreads = 2 starts one more, 0 or 1 starts
    // none.
    Accept();
    for (unsigned i = 1; i < settings.ioThreads; ++i) threads.emplace_back([this] { context->io.run(); });
    context->io.run();
    for (auto& thread : threads) {
        if (thread.joinable()) thread.join();
    }
}

void HttpTransport::Accept() {
    // Each socket gets a strand of its own, so that one connection's handlers do not overlap
    // although several threads run the context. One accept is pending at a time: the callback
    // queues the next at its end, and the early return ends the loop once the acceptor is closed.
    context->acceptor.async_accept(asio::make_strand(context->io), [this](beast::error_code pError, tcp::socket pSocket) {
        if (pError == asio::error::operation_aborted || !context->acceptor.is_open()) return;
        if (!pError) {
            beast::error_code ignored;
            const auto remote = pSocket.remote_endpoint(ignored);
            std::string remoteAddress = ignored ? "-" : remote.address().to_string();
            // An IPv4 client on an IPv6 socket shows up with this 7-character prefix; cutting it
            // gives the client the same key in perAddress as on an IPv4 socket.
            if (remoteAddress.rfind("::ffff:", 0) == 0) remoteAddress = remoteAddress.substr(7);
            if (!ignored && Admit(remoteAddress)) {
                pSocket.set_option(tcp::no_delay(true), ignored);
                std::shared_ptr<HttpConnectionBase> connection;
                if (context->tls) {
                    connection = std::make_shared<HttpConnection<beast::ssl_stream<beast::tcp_stream>>>(
                        *this, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(pSocket)), *context->tls),
                        remoteAddress);
                } else {
                    connection = std::make_shared<HttpConnection<beast::tcp_stream>>(
                        *this, beast::tcp_stream(std::move(pSocket)), remoteAddress);
                }
                // Registered before it starts, so that a connection that ends quickly is already
                // in the map when it unregisters.
                Register(connection);
                connection->Start();
            } else {
                pSocket.close(ignored);
            }
        } else if (pError == asio::error::no_descriptors) {
            // Out of file descriptors: wait a little rather than spin.
            RequestLog::Message("tessary-server: out of file descriptors, accepting again shortly");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Accept();
    });
}

// Checks and counts under one lock, so no Unregister changes the numbers in between. With a limit
// of 256 per address, the 256th connection finds a count of 255 and gets in; the 257th finds 256
// and is refused. A true must be matched by one Unregister with the same address, or the place
// stays taken.
bool HttpTransport::Admit(const std::string& pAddress) {
    std::lock_guard lock(mutex);
    if (draining) return false;
    std::size_t total = 0;
    for (const auto& entry : perAddress) total += entry.second;
    if (total >= settings.maxConnections) {
        metrics.CountRefusedConnection("total");
        return false;
    }
    auto& count = perAddress[pAddress];
    if (count >= settings.maxConnectionsPerAddress) {
        metrics.CountRefusedConnection("address");
        return false;
    }
    ++count;
    return true;
}

void HttpTransport::Register(const std::shared_ptr<HttpConnectionBase>& pConnection) {
    std::lock_guard lock(mutex);
    connections[pConnection.get()] = pConnection;
}

void HttpTransport::Unregister(HttpConnectionBase* pConnection, const std::string& pAddress) {
    bool empty = false;
    {
        std::lock_guard lock(mutex);
        connections.erase(pConnection);
        const auto found = perAddress.find(pAddress);
        if (found != perAddress.end() && --found->second == 0) perAddress.erase(found);
        empty = connections.empty();
    }
    // Outside a drain an empty server keeps running; during one, the last connection to go ends
    // Run() before the timer does.
    if (empty && draining && !ending) asio::post(context->io, [this] { context->io.stop(); });
}

std::size_t HttpTransport::OpenConnections() const {
    std::lock_guard lock(mutex);
    return connections.size();
}

void HttpTransport::Drain(std::chrono::milliseconds pBound) {
    asio::post(context->io, [this, pBound] {
        draining = true;
        beast::error_code ignored;
        context->acceptor.close(ignored);
        // Strong references are taken under the lock but used after it: closing a connection can
        // lead to Unregister, which takes the same mutex and would deadlock.
        std::vector<std::shared_ptr<HttpConnectionBase>> open;
        {
            std::lock_guard lock(mutex);
            for (const auto& entry : connections) {
                if (auto connection = entry.second.lock()) open.push_back(connection);
            }
        }
        for (const auto& connection : open) connection->CloseIfIdle();
        if (open.empty()) return context->io.stop();
        context->drainTimer = std::make_unique<asio::steady_timer>(context->io, pBound);
        context->drainTimer->async_wait([this](beast::error_code pError) {
            if (pError) return;
            RequestLog::Message("tessary-server: drain time is up, closing " + std::to_string(OpenConnections()) +
                                " connections");
            context->io.stop();
        });
    });
}

void HttpTransport::Stop() {
    context->io.stop();
}
