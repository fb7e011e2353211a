/*
 * Writes the header and then the samples in one pass, without seeking back, because the data size
 * is known from the sample count. Numbers go out byte by byte, so the file is the same whatever
 * the machine's byte order.
 */
#include "platform/headless/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/Log.h"

namespace {

void Put16(std::ofstream& pOut, std::uint16_t pValue) {
    const char bytes[2] = {static_cast<char>(pValue & 0xff), static_cast<char>(pValue >> 8)};
    pOut.write(bytes, 2);
}

// Low half first: 0x12345678 becomes the bytes 78 56 34 12.
void Put32(std::ofstream& pOut, std::uint32_t pValue) {
    Put16(pOut, static_cast<std::uint16_t>(pValue & 0xffff));
    Put16(pOut, static_cast<std::uint16_t>(pValue >> 16));
}

}  // namespace

bool WavFile::Write(const std::filesystem::path& pPath, const std::vector<float>& pSamples, int pChannels,
                    int pSampleRate) {
    std::ofstream out(pPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("WavFile: cannot write " + pPath.string());
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(pSamples.size() * 2);
    out.write("RIFF", 4);
    // 36 is the header after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's start.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(pChannels));
    Put32(out, static_cast<std::uint32_t>(pSampleRate));
    Put32(out, static_cast<std::uint32_t>(pSampleRate * pChannels * 2));
    Put16(out, static_cast<std::uint16_t>(pChannels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (float sample : pSamples) {
        // Clamping prevents wrap-around: 1.5 gives 32767, and -1 gives -32767.
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        Put16(out, static_cast<std::uint16_t>(value));
    }
    // Without the flush, a full disk might only show after the check below.
    out.flush();
    if (!out) {
        Log::Error("WavFile: cannot write " + pPath.string());
        return false;
    }
    return true;
}
