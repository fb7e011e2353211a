#pragma once

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "HttpRequest.h"
#include "HttpResponse.h"

// The server's routes: a method, a pattern the whole path must match, a name
// for the metrics and where the handler runs. HEAD takes the GET routes.
class HttpRouter {
public:
    // Inline handlers run on an I/O thread and must never wait; the others
    // (the store, files) run on the worker pool.
    enum class Runs { Inline, OnWorker };
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    struct Route {
        std::string method;
        std::regex pattern;
        std::string name;
        Handler handler;
        Runs runs;
    };

    void Add(std::string pMethod, const std::string& pPattern, std::string pName, Handler pHandler,
             Runs pRuns = Runs::OnWorker);
    // The route for the request, its groups put in pRequest.matches; none when no route matches.
    const Route* Find(HttpRequest& pRequest) const;

private:
    std::vector<Route> routes;
};
