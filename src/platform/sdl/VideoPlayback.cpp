/*
 * Plays a video by decoding one picture ahead and showing it when the playback time reaches its
 * timestamp. Play loads the first two pictures and starts the sound, then Update must be called
 * regularly to advance until it returns false. PlaybackTime links the two: it reads progress from
 * the sound queue, or from the clock when no device is open.
 */
#include "platform/sdl/VideoPlayback.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/platform/IClock.h"
#include "engine/platform/PlatformServices.h"
#include "platform/sdl/FfmpegVideoFile.h"

namespace {
// Shown this long when a file does not say how long its last picture lasts.
constexpr double kLastPictureSeconds = 1.0 / 30.0;
// Sample rate times two channels times two bytes, 176400; it must match kSoundRate and the format
// requested in StartSound.
constexpr int kBytesPerSecond = 44100 * 2 * 2;
}  // namespace

VideoPlayback::VideoPlayback(const IClock& pClock, bool pWithSound) : clock(pClock), withSound(pWithSound) {}

VideoPlayback::~VideoPlayback() { Stop(); }

bool VideoPlayback::Play(const std::string& pFileName) {
    Stop();
    const std::filesystem::path file = PlatformServices::Current().resources->Root() / pFileName;
    std::string error;
    std::error_code missing;
    video = std::filesystem::is_regular_file(file, missing) ? FfmpegVideoFile::Open(file, error) : nullptr;
    if (!video) {
        Log::Error("Video: cannot play " + file.string() + ": " + (error.empty() ? "no such file" : error));
        return false;
    }
    frame = std::make_shared<Texture>(video->Width(), video->Height());
    next = std::make_shared<Texture>(video->Width(), video->Height());
    frame->SetStreaming(true);
    double firstTime = 0;
    if (!video->NextPicture(*frame, firstTime)) {
        Log::Error("Video: cannot play " + file.string() + ": no picture can be decoded");
        Stop();
        return false;
    }
    frame->Apply();
    hasNext = video->NextPicture(*next, nextTime);
    // Set before StartSound, which may only push the end later so that a longer soundtrack can
    // finish.
    endsAt = (hasNext ? nextTime : firstTime) + kLastPictureSeconds;
    startedAt = clock.Now();
    if (withSound) StartSound();
    return true;
}

// Decodes and queues the whole track at once. On failure soundDevice stays 0, so the pictures run
// on the clock.
void VideoPlayback::StartSound() {
    const std::vector<std::int16_t> samples = video->DecodeSound(kSoundRate);
    if (samples.empty()) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Video: no sound: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSoundRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    soundDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (soundDevice == 0) {
        Log::Warning(std::string("Video: no sound: ") + SDL_GetError());
        // Balances the successful init above, since CloseSound does nothing without a device.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    queuedBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    SDL_QueueAudio(soundDevice, samples.data(), queuedBytes);
    // SDL opens devices paused, so the queue starts to drain only here.
    SDL_PauseAudioDevice(soundDevice, 0);
    endsAt = std::max(endsAt, static_cast<double>(queuedBytes) / kBytesPerSecond);
}

double VideoPlayback::PlaybackTime() const {
    const double elapsed = clock.Now() - startedAt;
    if (soundDevice == 0) return elapsed;
    const std::uint32_t waiting = SDL_GetQueuedAudioSize(soundDevice);
    // Once the sound has all been played the frame clock carries on.
    if (waiting == 0) return std::max(elapsed, static_cast<double>(queuedBytes) / kBytesPerSecond);
    // Bytes gone from the queue give the time: 352800 queued with 176400 waiting is 1 second.
    return static_cast<double>(queuedBytes - waiting) / kBytesPerSecond;
}

bool VideoPlayback::Update() {
    if (!video) return false;
    const double now = PlaybackTime();
    bool changed = false;
    // After a slow frame several pictures may be due; each overwrites the last, and only the final
    // one is applied.
    while (hasNext && nextTime <= now) {
        std::copy_n(next->Data(), next->SizeInBytes(), frame->Data());
        changed = true;
        const double shown = nextTime;
        hasNext = video->NextPicture(*next, nextTime);
        endsAt = std::max(endsAt, (hasNext ? nextTime : shown) + kLastPictureSeconds);
    }
    if (changed) frame->Apply();
    // The last picture stays in frame after the video closes, so Frame still returns it.
    if (!hasNext && now >= endsAt) {
        CloseSound();
        video.reset();
        return false;
    }
    return true;
}

void VideoPlayback::CloseSound() {
    if (soundDevice == 0) return;
    SDL_CloseAudioDevice(soundDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    soundDevice = 0;
}

// Can be called repeatedly, and Play relies on it to clear an earlier video.
void VideoPlayback::Stop() {
    CloseSound();
    video.reset();
    hasNext = false;
}
