/*
 * Plays one packed video at a time through the page and copies its pictures into a texture. Play
 * reads the picture size from the file, starts the page's player and makes the texture; Update
 * then fetches pictures until the video ends or fails. A non-empty playing marks a running video.
 */
#include "platform/web/WebVideoPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/platform/PlatformServices.h"
#include "platform/web/Mp4Header.h"
#include "platform/web/WebMediaCalls.h"

bool WebVideoPlayer::Play(const std::string& pFileName) {
    Stop();
    const std::filesystem::path file = PlatformServices::Current().resources->Root() / pFileName;
    int width = 0;
    int height = 0;
    std::string error;
    if (!Mp4Header::PictureSize(file, width, height, error)) {
        Log::Error("Video: cannot play " + file.string() + ": " + error);
        return false;
    }
    if (!tessary_video_play(file.c_str(), width, height)) {
        Log::Error("Video: cannot play " + file.string() + ": this browser does not play MP4 (H.264, AAC) videos");
        return false;
    }
    frame = std::make_shared<Texture>(width, height);
    // White, as the start scene's background, until the first picture is there.
    std::fill_n(frame->Data(), frame->SizeInBytes(), std::uint8_t{255});
    frame->SetStreaming(true);
    frame->Apply();
    playing = file.string();
    return true;
}

bool WebVideoPlayer::Update() {
    if (playing.empty()) return false;
    const int state = tessary_video_update(frame->Data());
    // Only state 2 brought new pixels; with 1 the texture keeps its last picture.
    if (state == 2) frame->Apply();
    if (state > 0) return true;
    if (state < 0) {
        char* problem = tessary_video_problem();
        Log::Error("Video: " + playing + " stopped: " + (problem ? problem : "unknown"));
        std::free(problem);
    }
    Stop();
    return false;
}

void WebVideoPlayer::Stop() {
    // Without a running video there is nothing to stop, so Play and the destructor call this
    // unasked. The texture is kept, and Frame() still returns it.
    if (playing.empty()) return;
    tessary_video_stop();
    playing.clear();
}
