#pragma once

#include <string>

// FFmpeg's words for one of its error codes.
class FfmpegError {
public:
    static std::string Text(int pCode);
};
