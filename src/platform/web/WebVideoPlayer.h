#pragma once

#include <memory>
#include <string>

#include "engine/platform/IVideoPlayer.h"

// Full-screen video in the browser: a hidden video element plays the packed
// file on its own clock (and its sound, or muted where the browser lets a
// video start only so before the first touch); each new picture is copied
// into the texture.
class WebVideoPlayer : public IVideoPlayer {
public:
    ~WebVideoPlayer() override { Stop(); }

    bool Play(const std::string& pFileName) override;
    bool Update() override;
    std::shared_ptr<Texture> Frame() const override { return frame; }
    void Stop() override;
    bool Playing() const { return !playing.empty(); }

private:
    std::shared_ptr<Texture> frame;
    std::string playing;
};
