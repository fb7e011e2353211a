#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One HTTP request as the app sends it.
struct HttpRequest {
    std::string method;  // "GET", "POST" or "PUT"
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Why a request got no 2xx answer, as far as the transport can tell.
enum class HttpFailure {
    NoFailure,
    // No connection: no network, the host unknown or not listening.
    Unreachable,
    // The TLS handshake failed or the server's certificate was refused.
    Certificate,
    TimedOut,
    TooLarge,
    // The transport refused the URL itself (see HttpUrl::IsAllowed).
    Refused,
    // An answer came with a status other than 2xx (see HttpAnswer::status).
    BadStatus,
    Other
};

// What came back: the status and body of a 2xx answer, or an error text (the
// transport's, or "HTTP <status>" for any other status, whose body is not read)
// with its kind.
struct HttpAnswer {
    int status = 0;
    std::string body;
    std::optional<std::string> error;
    HttpFailure failure = HttpFailure::NoFailure;
};

// The HTTP transport: requests run without blocking and advance when Poll() is
// called, once a frame on the main thread; no thread per request.
class IHttp {
public:
    using RequestId = std::uint64_t;

    virtual ~IHttp() = default;
    // Starts a request; a URL the transport refuses ends at once with an error.
    virtual RequestId Start(const HttpRequest& pRequest) = 0;
    // Advances every running request.
    virtual void Poll() = 0;
    // The answer of a finished request, handed out once; none while it runs.
    virtual std::optional<HttpAnswer> Take(RequestId pRequest) = 0;
    // Stops a request and forgets it.
    virtual void Cancel(RequestId pRequest) = 0;
};
