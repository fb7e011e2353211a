/*
 * Sends each log line to one process-wide sink, or to stderr when none is set. Info(), Warning()
 * and Error() go through Write(), which shares a mutex with SetSink(), so the sink is never
 * swapped in mid-call. LogCapture installs a sink that stores lines and puts the earlier one back
 * when it dies, so nested captures must end in reverse order.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
const char* Prefix(LogLevel pLevel) {
    switch (pLevel) {
    case LogLevel::Information: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "";
}
}  // namespace

void Log::Info(std::string_view pLine) { Write(LogLevel::Information, pLine); }
void Log::Warning(std::string_view pLine) { Write(LogLevel::Warning, pLine); }
void Log::Error(std::string_view pLine) { Write(LogLevel::Error, pLine); }

// Workers log too, so the sink is guarded.
void Log::Write(LogLevel pLevel, std::string_view pLine) {
    // Held during the sink's call too. The mutex is not recursive, so a sink must not log or call
    // SetSink() itself.
    std::lock_guard lock(SinkMutex());
    std::string line(pLine);
    if (CurrentSink()) {
        CurrentSink()(pLevel, line);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", Prefix(pLevel), line.c_str());
}

Log::Sink Log::SetSink(Sink pSink) {
    std::lock_guard lock(SinkMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(pSink);
    return previous;
}

LogCapture::LogCapture() {
    previousSink = Log::SetSink([this](LogLevel pLevel, const std::string& pLine) {
        lstLines.push_back({pLevel, pLine});
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previousSink)); }

// An empty pText matches as soon as one line was captured.
bool LogCapture::Contains(std::string_view pText) const {
    for (const Line& line : lstLines) {
        if (line.text.find(pText) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::Count(LogLevel pLevel) const {
    int count = 0;
    for (const Line& line : lstLines) count += line.level == pLevel ? 1 : 0;
    return count;
}
