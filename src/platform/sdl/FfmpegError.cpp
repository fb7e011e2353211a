/*
 * Lets av_strerror fill a fixed buffer; unknown codes get a generic text.
 */
#include "platform/sdl/FfmpegError.h"

extern "C" {
#include <libavutil/error.h>
}

std::string FfmpegError::Text(int pCode) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(pCode, text, sizeof(text));
    return text;
}
