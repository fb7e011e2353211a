#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/IVideoPlayer.h"

class IClock;
class FfmpegVideoFile;

// Full-screen video through FFmpeg. With sound, the track is queued on an SDL
// sound device at the start and the pictures follow what it has played; without
// (headless runs, or no device), they follow the frame clock.
class VideoPlayback : public IVideoPlayer {
public:
    // Videos come from the installed resources' folder.
    VideoPlayback(const IClock& pClock, bool pWithSound);
    ~VideoPlayback() override;

    bool Play(const std::string& pFileName) override;
    bool Update() override;
    std::shared_ptr<Texture> Frame() const override { return frame; }
    void Stop() override;

private:
    static constexpr int kSoundRate = 44100;

    double PlaybackTime() const;
    void StartSound();
    void CloseSound();

    const IClock& clock;
    bool withSound;
    std::unique_ptr<FfmpegVideoFile> video;
    // The picture shown: one texture for the whole video, refreshed in place.
    std::shared_ptr<Texture> frame;
    // The picture decoded ahead, shown once the playback time reaches it.
    std::shared_ptr<Texture> next;
    double nextTime = 0;
    bool hasNext = false;
    double startedAt = 0;
    double endsAt = 0;
    SDL_AudioDeviceID soundDevice = 0;
    std::uint32_t queuedBytes = 0;
};
