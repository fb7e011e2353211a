#pragma once

#include <map>
#include <string>
#include <memory>

#include "engine/platform/IHttp.h"

struct emscripten_fetch_t;

// The HTTP transport on the browser's fetch: the browser runs the requests,
// their answers are kept until Take(). The same rules as on the desktop:
// https, or plain http to this machine only; a total time-out; answers larger
// than kMaxAnswerBytes fail. The server must allow the page's origin (CORS).
class WebHttp : public IHttp {
public:
    static constexpr unsigned kTimeoutMilliseconds = 30000;
    // The request's address as the browser's URL reads it: https, or http to
    // the loopback, and the same host as the app's own reading (HttpUrl).
    static bool IsAllowed(const std::string& pUrl);
    static constexpr std::size_t kMaxAnswerBytes = 64u * 1024u * 1024u;

    WebHttp();
    ~WebHttp() override;
    WebHttp(const WebHttp&) = delete;
    WebHttp& operator=(const WebHttp&) = delete;

    RequestId Start(const HttpRequest& pRequest) override;
    // The browser advances the requests itself.
    void Poll() override {}
    std::optional<HttpAnswer> Take(RequestId pRequest) override;
    void Cancel(RequestId pRequest) override;

private:
    struct Transfer;

    static void Finished(emscripten_fetch_t* pFetch);

    RequestId nextId = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> lstTransfers;
};
