#pragma once

#include <string>

#include "engine/Log.h"
#include "platform/headless/HeadlessPlatform.h"

// What every target sets up once: a headless platform for the readers that
// reach services, and a silent log, since bad input is logged on every run.
class FuzzEnvironment {
public:
    static void Install() {
        static HeadlessPlatform platform;
        Log::SetSink([](LogLevel, const std::string&) {});
    }
};
