#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "HttpRequest.h"

// Reads one HTTP/1.x request from the bytes a connection receives, in any
// pieces, with no I/O of its own. Every limit holds for every transfer
// coding: the header size, the body as sent (chunked too) and a gzip body
// once inflated. What follows the request (a pipelined next one) is kept.
class HttpRequestReader {
public:
    struct Limits {
        std::size_t maxHeaderBytes = 16 * 1024;
        std::size_t maxBodyBytes = 16u * 1024u * 1024u;
        std::size_t maxInflatedBytes = 16u * 1024u * 1024u;
    };

    enum class State { NeedMore, Complete, Failed };

    explicit HttpRequestReader(Limits pLimits);
    ~HttpRequestReader();
    HttpRequestReader(const HttpRequestReader&) = delete;
    HttpRequestReader& operator=(const HttpRequestReader&) = delete;

    State Feed(std::string_view pBytes);
    State Current() const { return state; }
    bool Started() const { return !requestLine.empty(); }
    bool HeaderDone() const { return headerDone; }
    // The client waits for "100 Continue" before it sends the body.
    bool WantsContinue() const;

    // Once Complete: the request (its address and start are the caller's).
    HttpRequest Take();
    // Once Failed: the status to answer (400, 413, 414, 415, 431, 505) and why.
    int FailureStatus() const { return failureStatus; }
    const std::string& FailureReason() const { return failureReason; }
    // What the header said, for the log line of a refused request ("-" when unknown).
    std::string SeenMethod() const;
    std::string SeenPath() const;
    // Bytes received after the request, the start of the next one.
    std::string Leftover();

private:
    struct Parser;

    State Fail(int pStatus, std::string pReason);
    State Finish();
    bool SplitTarget(std::string_view pTarget);

    Limits limits;
    std::unique_ptr<Parser> parser;
    std::string pending;
    std::string requestLine;
    State state = State::NeedMore;
    bool headerDone = false;
    int failureStatus = 0;
    std::string failureReason;
    HttpRequest request;
};
