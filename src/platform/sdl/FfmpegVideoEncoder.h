#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Texture;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// Writes an MP4 file through FFmpeg: H.264 pictures (libx264) and an AAC
// sound track, for the videos the tools make.
class FfmpegVideoEncoder {
public:
    struct Settings {
        int width = 1280;
        int height = 720;
        int framesPerSecond = 30;
        int soundRate = 48000;
        // libx264's constant quality: higher is smaller.
        int quality = 30;
        int soundBitRate = 96000;
    };

    // Null with the reason in pError when the file or an encoder cannot be opened.
    static std::unique_ptr<FfmpegVideoEncoder> Create(const std::filesystem::path& pFile, const Settings& pSettings, std::string& pError);
    ~FfmpegVideoEncoder();
    FfmpegVideoEncoder(const FfmpegVideoEncoder&) = delete;
    FfmpegVideoEncoder& operator=(const FfmpegVideoEncoder&) = delete;

    // The next picture, RGB or RGBA with rows from the bottom, at the video's size.
    bool AddPicture(const Texture& pPicture);
    // The whole sound track, mono samples from -1 to 1 at the sound rate.
    bool SetSound(const std::vector<float>& pSamples);
    // Flushes the encoders and closes the file.
    bool Finish(std::string& pError);

private:
    FfmpegVideoEncoder() = default;
    bool Send(AVCodecContext* pCodec, AVStream* pStream, AVFrame* pFrame);

    Settings settings;
    AVFormatContext* format = nullptr;
    AVCodecContext* pictureCodec = nullptr;
    AVCodecContext* soundCodec = nullptr;
    AVStream* pictureStream = nullptr;
    AVStream* soundStream = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    std::vector<float> lstSound;
    long pictureCount = 0;
    bool failed = false;
};
