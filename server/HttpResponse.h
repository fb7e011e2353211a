#pragma once

#include <string>
#include <utility>
#include <vector>

// One answer: status, headers and body, written to the socket in one piece.
struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The route that answered, as the metrics name it.
    std::string route = "other";

    void Set(const std::string& pName, const std::string& pValue);
    // The value of a header set before, empty when none.
    std::string Get(const std::string& pName) const;
    bool Has(const std::string& pName) const;
    void SetContent(std::string pBody, const std::string& pContentType);

    // Status line, headers (with Content-Length, Connection and Date) and,
    // unless pHead, the body.
    std::string Serialized(bool pKeepAlive, bool pHead) const;
    static const char* Reason(int pStatus);
};
