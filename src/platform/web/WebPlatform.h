#pragma once

#include <memory>

#include "engine/platform/PlatformServices.h"

class SdlAudioOutput;
class WebClock;
class WebVideoPlayer;

// The browser registry, installed while it lives: the frame clock, the data
// folder and preferences on IndexedDB (mounted before it is made), the packed
// assets, the browser's device facts, links and downloads, web views and the
// intro's player, and one sound output that the page's AudioWorklet pulls from.
class WebPlatform {
public:
    static constexpr const char* dataFolder = "/data";
    static constexpr const char* assetsFolder = "/assets";

    WebPlatform();
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    PlatformServices& Services() { return services; }
    SdlAudioOutput& Output() { return *output; }
    WebClock& Clock() { return *clock; }
    bool VideoPlaying() const;

private:
    std::shared_ptr<SdlAudioOutput> output;
    WebClock* clock = nullptr;
    WebVideoPlayer* video = nullptr;
    PlatformServices services;
    PlatformServices* previous = nullptr;
};
