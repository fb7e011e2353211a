/*
 * Drives one connection as a chain of asynchronous steps: ReadMore, OnRead and Process repeat
 * until the reader has a whole request, Dispatch hands it to the handler, and WriteAnswer and
 * OnWritten finish it. From there the connection goes on to NextRequest, lingers after a refusal,
 * or closes. Each pending step holds a shared pointer to the connection, so the object lives until
 * the last one ends, and its destructor then unregisters it. The flags and the outgoing buffer are
 * shared by the steps, which rely on one running at a time.
 */
#include "HttpConnection.h"

#include <type_traits>

#include "ApiAnswer.h"
#include "HttpTransport.h"
#include "RequestLog.h"
#include "ServerMetrics.h"

namespace asio = boost::asio;
namespace beast = boost::beast;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

namespace {

constexpr std::size_t kLingerBytes = 1024 * 1024;

}  // namespace

template <typename Stream>
HttpConnection<Stream>::HttpConnection(HttpTransport& pTransport, Stream pStream, std::string pAddress)
    : transport(pTransport),
      stream(std::move(pStream)),
      address(std::move(pAddress)),
      reader(std::make_unique<HttpRequestReader>(pTransport.settings.limits)) {}

template <typename Stream>
HttpConnection<Stream>::~HttpConnection() {
    transport.Unregister(this, address);
}

// Needs a shared_ptr that already owns the object, so it cannot be used in the constructor; this
// is why reading begins in Start.
template <typename Stream>
std::shared_ptr<HttpConnection<Stream>> HttpConnection<Stream>::Self() {
    return std::static_pointer_cast<HttpConnection>(shared_from_this());
}

template <typename Stream>
void HttpConnection<Stream>::Start() {
    // The handshake gets the header time-out, so a client that connects and stays silent does not
    // hold the connection open.
    if constexpr (std::is_same_v<Stream, TlsStream>) {
        SetDeadline(Clock::now() + transport.settings.headerTimeout);
        stream.async_handshake(asio::ssl::stream_base::server, [self = Self()](beast::error_code pError) {
            if (pError) return self->Close();
            self->ReadMore();
        });
    } else {
        ReadMore();
    }
}

template <typename Stream>
void HttpConnection<Stream>::CloseIfIdle() {
    // Posted to the connection's executor because the caller may be on another thread, while busy
    // and reader belong to the steps running here.
    asio::post(stream.get_executor(), [self = Self()] {
        if (!self->busy && !self->reader->Started()) self->Close();
    });
}

template <typename Stream>
void HttpConnection<Stream>::SetDeadline(Clock::time_point pDeadline) {
    beast::get_lowest_layer(stream).expires_at(pDeadline);
}

template <typename Stream>
double HttpConnection<Stream>::MillisecondsSince(Clock::time_point pStart) const {
    return std::chrono::duration<double, std::milli>(Clock::now() - pStart).count();
}

// The deadline depends on where the request is: waiting for its first byte
// (idle), inside its header, or inside its body.
template <typename Stream>
void HttpConnection<Stream>::ReadMore() {
    const auto& settings = transport.settings;
    if (!reader->Started()) {
        // A new connection must send its first byte within the header time-out; the idle time-out
        // applies between requests.
        SetDeadline(Clock::now() + (served ? settings.idleTimeout : settings.headerTimeout));
    } else if (!reader->HeaderDone()) {
        // Counted from the first byte and not from this read, so a client sending one byte at a
        // time gains no extra time. The body limit works likewise from the end of the header.
        SetDeadline(firstByte + settings.headerTimeout);
    } else {
        SetDeadline(headerDone + settings.bodyTimeout);
    }
    stream.async_read_some(asio::buffer(readBuffer),
                           [self = Self()](beast::error_code pError, std::size_t pBytes) { self->OnRead(pError, pBytes); });
}

template <typename Stream>
void HttpConnection<Stream>::OnRead(beast::error_code pError, std::size_t pBytes) {
    if (closed) return;
    if (pError) {
        // A request cut off or too slow still gets its line; a quiet end of a kept-alive connection does not.
        if (reader->Started()) {
            // These statuses go to the metrics and the log; no answer is sent to the client.
            const int status = pError == beast::error::timeout ? 408 : 400;
            transport.metrics.CountRefusedRequest(status);
            RequestLog::Request(address, reader->SeenMethod(), reader->SeenPath(), status, MillisecondsSince(firstByte), 0);
        }
        return Close();
    }
    // Must come before Feed, after which the reader may already count as started.
    if (!reader->Started() && pBytes > 0) firstByte = Clock::now();
    const bool hadHeader = reader->HeaderDone();
    reader->Feed(std::string_view(readBuffer, pBytes));
    if (!hadHeader && reader->HeaderDone()) headerDone = Clock::now();
    Process();
}

template <typename Stream>
void HttpConnection<Stream>::Process() {
    switch (reader->Current()) {
    case HttpRequestReader::State::Complete: return Dispatch();
    case HttpRequestReader::State::Failed: return WriteRefusal(reader->FailureStatus(), reader->FailureReason());
    case HttpRequestReader::State::NeedMore: break;
    }
    if (reader->WantsContinue() && !continueSent) {
        // Sent once per request; NextRequest clears the flag. Reading resumes when this write
        // ends, so outgoing is not reused while it is being sent.
        continueSent = true;
        outgoing = "HTTP/1.1 100 Continue\r\n\r\n";
        SetDeadline(Clock::now() + transport.settings.writeTimeout);
        asio::async_write(stream, asio::buffer(outgoing), [self = Self()](beast::error_code pError, std::size_t) {
            if (pError) return self->Close();
            self->ReadMore();
        });
        return;
    }
    ReadMore();
}

template <typename Stream>
void HttpConnection<Stream>::Dispatch() {
    HttpRequest request = reader->Take();
    request.remoteAddress = address;
    request.started = firstByte;
    busy = true;
    head = request.method == "HEAD";
    // Kept aside because the request is moved into the handler, while the log line is written
    // after the answer.
    logMethod = request.method;
    logPath = request.path;
    closeAfter = !request.keepAlive;
    // No deadline while the handler works: its own limits bound it.
    beast::get_lowest_layer(stream).expires_never();
    auto executor = stream.get_executor();
    transport.handler(std::move(request), [self = Self(), executor](HttpResponse pResponse) {
        // The handler may answer from any thread; posting brings the answer back to the
        // connection's executor.
        asio::post(executor, [self, response = std::move(pResponse)]() mutable { self->WriteAnswer(std::move(response)); });
    });
}

template <typename Stream>
void HttpConnection<Stream>::WriteRefusal(int pStatus, const std::string& pReason) {
    transport.metrics.CountRefusedRequest(pStatus);
    logMethod = reader->SeenMethod();
    logPath = reader->SeenPath();
    closeAfter = true;
    // Makes OnWritten linger instead of closing at once.
    refused = true;
    busy = true;
    head = false;
    HttpResponse response;
    response.status = pStatus;
    // An empty route keeps WriteAnswer from counting again what CountRefusedRequest has counted.
    response.route = "";
    response.SetContent(ApiAnswer::Error(pStatus, pReason).body.dump(), "application/json");
    if (!reader->Started()) firstByte = Clock::now();
    WriteAnswer(std::move(response));
}

template <typename Stream>
void HttpConnection<Stream>::WriteAnswer(HttpResponse pResponse) {
    // The connection may have closed while the handler worked.
    if (closed) return;
    // While the transport drains, even a client that asked for keep-alive is closed after its
    // answer.
    const bool keepAlive = !closeAfter && !transport.Draining();
    closeAfter = !keepAlive;
    outgoing = pResponse.Serialized(keepAlive, head);
    logStatus = pResponse.status;
    logBytes = head ? 0 : pResponse.body.size();
    // Counted before the write ends: the client may ask for the metrics as soon as it has this answer.
    if (!pResponse.route.empty()) {
        transport.metrics.CountRequest(pResponse.route, logMethod, logStatus, MillisecondsSince(firstByte) / 1000.0);
    }
    SetDeadline(Clock::now() + transport.settings.writeTimeout);
    asio::async_write(stream, asio::buffer(outgoing),
                      [self = Self()](beast::error_code pError, std::size_t) { self->OnWritten(pError); });
}

template <typename Stream>
void HttpConnection<Stream>::OnWritten(beast::error_code pError) {
    const double milliseconds = MillisecondsSince(firstByte);
    // 499 marks an answer that could not be written whole; the metrics keep the status counted
    // before the write.
    RequestLog::Request(address, logMethod, logPath, pError ? 499 : logStatus, milliseconds, logBytes);
    outgoing.clear();
    busy = false;
    if (pError) return Close();
    // Tested before closeAfter, which a refusal sets too.
    if (refused) return Linger();
    if (closeAfter) return Close();
    NextRequest();
}

// After a refusal the client may still be sending: a little of what it sends
// is read and dropped, so that the refusal is not lost to a reset at once.
template <typename Stream>
void HttpConnection<Stream>::Linger() {
    beast::error_code ignored;
    beast::get_lowest_layer(stream).socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // One deadline for the whole linger, since Discard does not renew it.
    SetDeadline(Clock::now() + std::chrono::seconds(1));
    Discard(kLingerBytes);
}

template <typename Stream>
void HttpConnection<Stream>::Discard(std::size_t pLeft) {
    // Reads below TLS, since the bytes are dropped and need no decrypting.
    beast::get_lowest_layer(stream).async_read_some(
        asio::buffer(readBuffer), [self = Self(), pLeft](beast::error_code pError, std::size_t pBytes) {
            // Stopping at pBytes >= pLeft also keeps the subtraction from wrapping. With 1 MiB to
            // spend and 16 KiB per read, the 64th full read closes.
            if (pError || pBytes >= pLeft) return self->Close();
            self->Discard(pLeft - pBytes);
        });
}

// Kept alive: a fresh reader, fed first with what came after the request.
template <typename Stream>
void HttpConnection<Stream>::NextRequest() {
    served = true;
    continueSent = false;
    // Copied before the reader that holds it is replaced.
    const std::string leftover = reader->Leftover();
    reader = std::make_unique<HttpRequestReader>(transport.settings.limits);
    if (leftover.empty()) return ReadMore();
    firstByte = Clock::now();
    reader->Feed(leftover);
    if (reader->HeaderDone()) headerDone = Clock::now();
    // The leftover may already be a whole request, which is then answered without another read.
    Process();
}

template <typename Stream>
void HttpConnection<Stream>::Close() {
    // Several steps may end here; the first closes, which makes pending operations finish with an
    // error, and the later calls do nothing.
    if (closed) return;
    closed = true;
    beast::error_code ignored;
    auto& socket = beast::get_lowest_layer(stream).socket();
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

// The members are defined in this source file, so both stream kinds are instantiated here for the
// code that links to them.
template class HttpConnection<PlainStream>;
template class HttpConnection<TlsStream>;
