#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Texture;
struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// One video file read through FFmpeg: its pictures one after the other as RGB
// textures, and its whole sound track at once.
class FfmpegVideoFile {
public:
    // Null with the reason in pError when the file cannot be opened or has no
    // picture stream that FFmpeg can decode.
    static std::unique_ptr<FfmpegVideoFile> Open(const std::filesystem::path& pFile, std::string& pError);
    ~FfmpegVideoFile();
    FfmpegVideoFile(const FfmpegVideoFile&) = delete;
    FfmpegVideoFile& operator=(const FfmpegVideoFile&) = delete;

    int Width() const;
    int Height() const;
    // Decodes the next picture into pFrame (its size, RGB, rows from the
    // bottom) with its time in seconds; false at the end or on damaged data.
    bool NextPicture(Texture& pFrame, double& pSeconds);
    // The sound track as interleaved 16-bit stereo at pRate samples a second;
    // empty when the file has none or it cannot be decoded.
    std::vector<std::int16_t> DecodeSound(int pRate) const;

private:
    FfmpegVideoFile() = default;
    bool ReceivePicture(Texture& pFrame, double& pSeconds);

    std::filesystem::path file;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int streamIndex = -1;
    double timeBase = 0;
    bool draining = false;
};
