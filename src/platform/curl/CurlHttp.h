#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/platform/IHttp.h"

// The HTTP transport on libcurl's multi interface: all transfers advance in
// Poll(), on the calling thread. Desktop and headless runs use it alike.
//
// Rules for every request: https with the peer and host names verified, or
// plain http to a loopback address only; redirects followed to https only; a
// connect and a total time-out; answers larger than kMaxAnswerBytes fail.
class CurlHttp : public IHttp {
public:
    static constexpr long kConnectTimeoutSeconds = 10;
    static constexpr long kTotalTimeoutSeconds = 30;
    static constexpr std::size_t kMaxAnswerBytes = 64u * 1024u * 1024u;

    // pPollWaitMilliseconds: how long Poll() may wait for activity while a
    // transfer runs (0 on the desktop; headless runs, whose frames take no real
    // time, wait a little so that a virtual second is not a real millisecond).
    explicit CurlHttp(int pPollWaitMilliseconds = 0);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    // The request's address as curl itself reads it: https, or http to the
    // loopback, and the same host as the app's own reading (HttpUrl).
    static bool IsAllowed(const std::string& pUrl);

    RequestId Start(const HttpRequest& pRequest) override;
    void Poll() override;
    std::optional<HttpAnswer> Take(RequestId pRequest) override;
    void Cancel(RequestId pRequest) override;

private:
    struct Transfer;

    void Finish(Transfer& pTransfer, int pCurlCode);

    void* multi = nullptr;
    int pollWaitMilliseconds;
    RequestId nextId = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> lstTransfers;
};
