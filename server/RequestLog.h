#pragma once

#include <string>

// The server's log on standard error, one line at a time from any thread. A
// request's line has its address, method, path (never the query, which may
// hold a token; a shared picture's path only as "/s/-"), status, duration and
// answer size, and never a body.
class RequestLog {
public:
    static void Request(const std::string& pAddress, const std::string& pMethod, const std::string& pPath,
                        int pStatus, double pMilliseconds, std::size_t pBytes);
    static void Message(const std::string& pText);
    static std::string UtcStamp();
    // A text as the log may show it: printable, short.
    static std::string Printable(const std::string& pText);
};
