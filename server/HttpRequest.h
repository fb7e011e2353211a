#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

// One request as the transport read it: the path percent-decoded, the query
// kept apart (it may hold a token and never reaches the log), header names in
// lower case, the body already inflated when it came gzipped.
struct HttpRequest {
    std::string method;
    std::string path;
    std::string query;
    std::map<std::string, std::string> headers;
    std::string body;
    std::string remoteAddress;
    // The groups of the route's pattern, from the first.
    std::vector<std::string> matches;
    std::chrono::steady_clock::time_point started;
    bool keepAlive = true;

    // The header's value, empty when absent.
    std::string Header(const std::string& pLowerName) const;
    // A parameter of the query or, for a form, of the body; empty when absent.
    std::string Param(const std::string& pName) const;
    bool HasParam(const std::string& pName) const;
    // True when the Accept-Encoding header takes pCoding ("gzip", "br").
    bool Accepts(const std::string& pCoding) const;
};
