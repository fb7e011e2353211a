/*
 * Holds an answer's headers in insertion order, compares their names without regard to case, and
 * turns the whole answer into the text that goes on the wire. Handlers fill it through Set and
 * SetContent. Serialized comes last and adds the length, date and connection headers itself, so
 * these must not be set as ordinary headers, or they would appear twice.
 */
#include "HttpResponse.h"

#include <strings.h>

#include <ctime>

namespace {

// gmtime_r fills a local tm, so threads that serialize at the same time share no buffer. The text
// takes 29 characters and its terminator, which fits the 40; day and month names are English as
// long as the program stays in the C locale.
std::string HttpDate() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

}  // namespace

// Replaces the value of a name already present and keeps its first spelling and place, so a header
// cannot be repeated through Set. A caller that wants to extend a list, such as Vary, joins the
// old value itself.
void HttpResponse::Set(const std::string& pName, const std::string& pValue) {
    for (auto& [name, value] : headers) {
        if (strcasecmp(name.c_str(), pName.c_str()) == 0) {
            value = pValue;
            return;
        }
    }
    headers.emplace_back(pName, pValue);
}

// An absent header and one set to an empty value look the same here; Has tells them apart.
std::string HttpResponse::Get(const std::string& pName) const {
    for (const auto& [name, value] : headers) {
        if (strcasecmp(name.c_str(), pName.c_str()) == 0) return value;
    }
    return "";
}

bool HttpResponse::Has(const std::string& pName) const {
    for (const auto& header : headers) {
        if (strcasecmp(header.first.c_str(), pName.c_str()) == 0) return true;
    }
    return false;
}

void HttpResponse::SetContent(std::string pBody, const std::string& pContentType) {
    body = std::move(pBody);
    Set("Content-Type", pContentType);
}

std::string HttpResponse::Serialized(bool pKeepAlive, bool pHead) const {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
    // 1xx, 204 and 304 carry no body and no length.
    if (status >= 200 && status != 204 && status != 304) {
        // Counted from the body even for HEAD: a 5-byte body gives "Content-Length: 5" though the
        // bytes are then left out.
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    text += "Date: " + HttpDate() + "\r\n";
    text += pKeepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (!pHead && status != 204 && status != 304) text += body;
    return text;
}

// The texts are literals, so the pointer stays valid. A status not listed, such as 302, gives
// "Unknown"; clients go by the number.
const char* HttpResponse::Reason(int pStatus) {
    switch (pStatus) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 417: return "Expectation Failed";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
    }
}
