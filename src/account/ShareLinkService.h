#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/IHttp.h"

// The logged-in account's share links on the server: make one for a JPEG,
// list them, withdraw one. One request at a time; its answer comes in a later
// frame through Step(), which the screen that asked calls every frame. The
// session token goes in the body or the query, never in the log.
class ShareLinkService {
public:
    // What went wrong, as the parent is told it.
    enum class Failure { None, NotLoggedIn, Offline, TooLarge, Quota, TooManyToday, Server };

    struct Link {
        std::string id;
        std::string url;
        std::string imageUrl;
        std::int64_t createdAt = 0;
        std::int64_t expiresAt = 0;
    };

    using Created = std::function<void(Failure pFailure, const std::optional<Link>& pLink)>;
    // pNow: the server's clock, which the links' times count on.
    using Listed = std::function<void(Failure pFailure, const std::vector<Link>& pLinks, std::int64_t pNow)>;
    using Withdrawn = std::function<void(Failure pFailure)>;
    using Fetched = std::function<void(Failure pFailure, const std::string& pBytes)>;

    // An upload of a large picture over a slow line takes a while.
    static constexpr float timeOut = 60.0f;

    ShareLinkService() = default;
    ~ShareLinkService();
    ShareLinkService(const ShareLinkService&) = delete;
    ShareLinkService& operator=(const ShareLinkService&) = delete;

    // False (and no callback) while another request runs.
    bool Create(const std::vector<std::uint8_t>& pJpeg, Created pDone);
    bool List(Listed pDone);
    bool Withdraw(const std::string& pId, Withdrawn pDone);
    // The picture of a link (its imageUrl), as anyone holding the link gets it.
    bool FetchPicture(const std::string& pImageUrl, Fetched pDone);
    // One frame: ends the request when it answered or timed out.
    void Step(float pDeltaTime);
    bool Busy() const { return static_cast<bool>(onAnswer); }
    // Stops the request in flight without calling back (the screen went away).
    void Cancel();

    // The failure a transport answer stands for (None for a 2xx answer).
    static Failure FailureOf(const HttpAnswer& pAnswer);
    // A link of the server's answer, or none when it has not that shape.
    static std::optional<Link> ReadLink(const std::string& pJson);
    static std::optional<std::vector<Link>> ReadLinks(const std::string& pJson, std::int64_t& pNow);

private:
    using Answered = std::function<void(const HttpAnswer&)>;
    bool Send(HttpRequest pRequest, Answered pOnAnswer);
    // A request of the logged-in account, made from its token; without one the
    // answer is a refused session, given at the next step as the server's would be.
    bool SendForAccount(const std::function<HttpRequest(const std::string&)>& pRequestFor, Answered pOnAnswer);
    static std::string Endpoint(const std::string& pPath);

    std::optional<IHttp::RequestId> requestId;
    // The answer of a request that never left (no session, no network), given in the next frame.
    std::optional<HttpAnswer> pending;
    Answered onAnswer;
    float elapsed = 0.0f;
};
