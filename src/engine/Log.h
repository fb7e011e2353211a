#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Information, Warning, Error };

// The platform log: plain lines, written to stderr unless a test captures them.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view pLine);
    static void Warning(std::string_view pLine);
    static void Error(std::string_view pLine);
    static void Write(LogLevel pLevel, std::string_view pLine);

    // Replaces the sink; returns the previous one. An empty sink restores stderr.
    static Sink SetSink(Sink pSink);
};

// Collects every log line while it lives; tests check what was said.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lstLines; }
    bool Contains(std::string_view pText) const;
    int Count(LogLevel pLevel) const;
    void Clear() { lstLines.clear(); }

private:
    std::vector<Line> lstLines;
    Log::Sink previousSink;
};
