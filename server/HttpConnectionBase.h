#pragma once

#include <memory>

// What the transport asks of every connection, plain or TLS.
class HttpConnectionBase : public std::enable_shared_from_this<HttpConnectionBase> {
public:
    virtual ~HttpConnectionBase() = default;
    virtual void Start() = 0;
    // Closes the connection when it waits for a next request; one in the
    // middle of a request closes once answered.
    virtual void CloseIfIdle() = 0;
};
