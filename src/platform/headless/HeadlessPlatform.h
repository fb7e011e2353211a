#pragma once

#include <filesystem>

#include "engine/platform/PlatformServices.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/headless/HeadlessGallery.h"
#include "platform/headless/HeadlessNetwork.h"
#include "platform/headless/HeadlessPrinter.h"
#include "platform/headless/HeadlessShareSheet.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/headless/RecordingMusic.h"
#include "platform/headless/RecordingUrlOpener.h"
#include "platform/headless/HeadlessWebViews.h"
#include "platform/headless/VirtualClock.h"

// A complete headless registry, installed while it lives: virtual clock, a
// temporary data folder, preferences in that folder, the source tree's assets,
// and recording audio, music, browser, gallery and clipboard. Typed accessors let tests
// steer and inspect the backends.
class HeadlessPlatform {
public:
    // How long an HTTP poll may wait while a request runs.
    static constexpr int kHttpPollWaitMilliseconds = 5;

    // pDataFolder empty: a fresh temporary folder, removed at the end.
    explicit HeadlessPlatform(std::filesystem::path pDataFolder = {});
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    PlatformServices& Services() { return services; }
    VirtualClock& Clock();
    HeadlessDevice& Device();
    HeadlessNetwork& Network();
    RecordingUrlOpener& UrlOpener();
    RecordingMusic& Music();
    RecordingAudio& Audio();
    std::filesystem::path DataFolder() const;
    // Where the headless gallery writes exported pictures.
    std::filesystem::path GalleryFolder() const;
    HeadlessGallery& Gallery();
    // Writes printed pages as PDF files into DataFolder()/Printed.
    HeadlessPrinter& Printer();
    // The clipboard: the links shared, and the file holding the last one.
    HeadlessShareSheet& ShareSheet();
    HeadlessWebViews& WebViews();

private:
    PlatformServices services;
    PlatformServices* previous = nullptr;
};
