/*
 * Maps a request's outcome to one RequestError. FromTransport starts from the transport's failure
 * and turns to FromStatus just for a bad status; Guess tries the status first and the error text
 * after it.
 */
#include "account/RequestError.h"

RequestError RequestErrorOf::FromStatus(int pHttpStatus) {
    switch (pHttpStatus) {
        case 401:
            return RequestError::Unauthorized;
        case 403:
            return RequestError::AppRefused;
        case 404:
            return RequestError::NotFound;
        case 409:
            return RequestError::Conflict;
        case 413:
            return RequestError::TooLarge;
        case 429:
        case 503:
            return RequestError::Busy;
        default:
            // Any 2xx is a success, so 204 gives NoError; the rest, such as 302, 500 or a status
            // of 0, gives ServerError.
            return pHttpStatus >= 200 && pHttpStatus < 300 ? RequestError::NoError : RequestError::ServerError;
    }
}

RequestError RequestErrorOf::FromTransport(HttpFailure pFailure, int pHttpStatus) {
    switch (pFailure) {
        case HttpFailure::NoFailure:
            return RequestError::NoError;
        case HttpFailure::Unreachable:
            return RequestError::Unreachable;
        case HttpFailure::Certificate:
            return RequestError::Certificate;
        case HttpFailure::TimedOut:
            return RequestError::TimeOut;
        case HttpFailure::TooLarge:
            return RequestError::TooLarge;
        case HttpFailure::BadStatus:
            return FromStatus(pHttpStatus);
        case HttpFailure::Refused:
        case HttpFailure::Other:
            return RequestError::Other;
    }
    // Reached just by a value outside the enum, as each case above returns.
    return RequestError::Other;
}

RequestError RequestErrorOf::Guess(const std::optional<std::string>& pError, int pHttpStatus, bool pSuccess) {
    if (pSuccess) return RequestError::NoError;
    // A 2xx status does not say why the request failed, so the text decides then; 0 stands for no
    // status and must not read as ServerError.
    if (pHttpStatus != 0 && FromStatus(pHttpStatus) != RequestError::NoError) return FromStatus(pHttpStatus);
    if (!pError) return RequestError::BadAnswer;
    if (*pError == "Not connected") return RequestError::NotConnected;
    if (*pError == "timeOut") return RequestError::TimeOut;
    if (*pError == "notReachable") return RequestError::Unreachable;
    if (*pError == "badAnswer") return RequestError::BadAnswer;
    return RequestError::Other;
}
