/*
 * Keeps the routes in the order they were added and picks the first whose method and whole path
 * match, writing the captured groups into the request.
 */
#include "HttpRouter.h"

void HttpRouter::Add(std::string pMethod, const std::string& pPattern, std::string pName, Handler pHandler,
                     Runs pRuns) {
    routes.push_back({std::move(pMethod), std::regex(pPattern), std::move(pName), std::move(pHandler), pRuns});
}

// The pointer reaches into the vector, so an Add after this call can leave it dangling.
const HttpRouter::Route* HttpRouter::Find(HttpRequest& pRequest) const {
    const std::string method = pRequest.method == "HEAD" ? "GET" : pRequest.method;
    for (const auto& route : routes) {
        if (route.method != method) continue;
        std::smatch match;
        if (!std::regex_match(pRequest.path, match, route.pattern)) continue;
        pRequest.matches.clear();
        // Group 0 is the whole match and is skipped: /api/kids/7 leaves just "7".
        for (std::size_t i = 1; i < match.size(); ++i) pRequest.matches.push_back(match[i].str());
        return &route;
    }
    return nullptr;
}
