#pragma once

#include <memory>
#include <string>

class Texture;

// Full-screen video playback. The player decodes a packaged video and keeps
// the picture of the moment in one texture, which the scene shows; the scene
// lets it move on once a frame. Time runs on the video's sound where it has
// one and the platform plays it, else on the frame clock.
class IVideoPlayer {
public:
    virtual ~IVideoPlayer() = default;
    // Starts the video of that file name in the resources; false when it is
    // missing or cannot be decoded (logged), and nothing plays.
    virtual bool Play(const std::string& pFileName) = 0;
    // Brings the picture up to the playback time; false once the video has
    // ended or was stopped.
    virtual bool Update() = 0;
    // The picture to show (RGB, rows from the bottom); null before Play.
    virtual std::shared_ptr<Texture> Frame() const = 0;
    virtual void Stop() = 0;
};
