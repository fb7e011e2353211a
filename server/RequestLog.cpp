/*
 * Formats log lines and writes them to standard error under one mutex, after a request's address,
 * method and path have been made printable.
 */
#include "RequestLog.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>

namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

// A shared picture's address is all it takes to see it: the log keeps the
// kind of address only.
std::string LoggedPath(const std::string& pPath) {
    return pPath.rfind("/s/", 0) == 0 ? std::string("/s/-") : pPath;
}

}  // namespace

std::string RequestLog::UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills this call's own struct, where gmtime would share one buffer between threads.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string RequestLog::Printable(const std::string& pText) {
    std::string out;
    // Blanks, control characters and bytes beyond ASCII each become '?': "a b\n" gives "a?b?", so
    // a value can neither break the line nor add a field. Empty text gives "-", which keeps the
    // number of fields.
    for (char c : pText.substr(0, 200)) out += (c > ' ' && c < 0x7f) ? c : '?';
    return out.empty() ? "-" : out;
}

void RequestLog::Request(const std::string& pAddress, const std::string& pMethod, const std::string& pPath,
                         int pStatus, double pMilliseconds, std::size_t pBytes) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", pMilliseconds);
    const std::string line = UtcStamp() + " " + Printable(pAddress) + " " + Printable(pMethod) + " " +
                             Printable(LoggedPath(pPath)) + " " + std::to_string(pStatus) + " " + duration + " " +
                             std::to_string(pBytes) + "B\n";
    // The line is complete before the lock is taken, so other threads wait only for the output.
    std::lock_guard lock(LogMutex());
    std::cerr << line << std::flush;
}

void RequestLog::Message(const std::string& pText) {
    std::lock_guard lock(LogMutex());
    std::cerr << UtcStamp() << " " << pText << "\n" << std::flush;
}
