#pragma once

#include <optional>
#include <string>

#include "engine/platform/IHttp.h"

// What went wrong with a server request, in the terms a screen tells the
// parent: each kind has its own message.
enum class RequestError {
    NoError,
    // Logged out: nothing was sent.
    NotConnected,
    // No network, or the server is down or unknown.
    Unreachable,
    // The server's certificate was refused.
    Certificate,
    TimeOut,
    // 401: wrong e-mail or password, or a session the server no longer knows.
    Unauthorized,
    // 403: the server does not accept this app (its API key).
    AppRefused,
    // 404: no account with this e-mail, or no such kid.
    NotFound,
    // 409: the server's kid changed since the device's base.
    Conflict,
    // 413, or an answer over the app's cap.
    TooLarge,
    // 429 or 503: try again later.
    Busy,
    // Any other status.
    ServerError,
    // An answer of the wrong shape.
    BadAnswer,
    // Refused before sending (a URL the transport does not allow, nothing to send ...).
    Other
};

// The kind of a request's failure from what the transport said.
class RequestErrorOf {
public:
    static RequestError FromStatus(int pHttpStatus);
    static RequestError FromTransport(HttpFailure pFailure, int pHttpStatus);
    // For a ResponseRequest made without a kind: from its error text and status.
    static RequestError Guess(const std::optional<std::string>& pError, int pHttpStatus, bool pSuccess);
};
