#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "account/ResponseRequest.h"

// Raised on request by the login page's check of a failed result.
class UnauthorizedAccessException : public std::runtime_error {
public:
    UnauthorizedAccessException() : std::runtime_error("401 Unauthorized") {}
    std::string Message() const { return what(); }
};

// Recognises a refused session: the 401 text some HTTP stacks report for an
// answer without an authentication challenge, or the HTTP status itself.
class CheckErrorResponse {
public:
    static inline const std::string UNAUTHORIZED = "java.io.IOException: Received authentication challenge is null";
    // The transport's error text for a 401 status.
    static inline const std::string HTTP_UNAUTHORIZED = "HTTP 401";

    // Throws UnauthorizedAccessException when pError says 401; any other error passes.
    static void CheckUnauthorizedException(const std::optional<std::string>& pError);
    static void CheckUnauthorizedException(const ResponseRequest& pResponse);
    static bool IsUnauthorized(const ResponseRequest& pResponse);
};
