#pragma once

#include <functional>
#include <optional>
#include <string>

#include "account/RequestError.h"
#include "account/messages/TypeTask.h"

// What a server request's caller receives, on the main thread.
class ResponseRequest {
public:
    ResponseRequest(::TypeTask pTypeTask, std::optional<std::string> pError, std::optional<std::string> pResponse,
                    std::string pParam, bool pSuccess, int pHttpStatus = 0,
                    std::optional<RequestError> pKind = std::nullopt)
        : typeTask(pTypeTask), error(std::move(pError)), response(std::move(pResponse)), param(std::move(pParam)),
          successReq(pSuccess), httpStatus(pHttpStatus),
          kind(pSuccess ? RequestError::NoError : pKind.value_or(RequestErrorOf::Guess(error, pHttpStatus, pSuccess))) {}

    ::TypeTask TypeTask() const { return typeTask; }
    // The transport's error text ("timeOut", "HTTP 401", ...), or none.
    const std::optional<std::string>& Error() const { return error; }
    // The answer text handed on (see RequestManager), or none.
    const std::optional<std::string>& Response() const { return response; }
    // The request's body (POST) or query text (GET).
    const std::string& Param() const { return param; }
    bool SuccessRequest() const { return successReq; }
    // The answer's HTTP status; 0 when no answer came.
    int HttpStatus() const { return httpStatus; }
    // Why it failed, so that a screen can tell the parent what to do; NoError on success.
    RequestError ErrorKind() const { return kind; }

private:
    ::TypeTask typeTask;
    std::optional<std::string> error;
    std::optional<std::string> response;
    std::string param;
    bool successReq;
    int httpStatus;
    RequestError kind;
};

using RequestCallback = std::function<void(const ResponseRequest&)>;
