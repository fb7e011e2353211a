/*
 * Plays clips and music into an output that is mixed by hand and measures the samples that come
 * out. ClipRig joins the resources, the output and the clip player; a test starts a clip and then
 * pulls sound with Mix, so time moves on only as far as it asks. Loudness, peaks and silence are
 * read over spans of seconds. Further tests run the ADPCM script on real and made-up WAV files and
 * compare the intro video's loudness with that of the clips.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Log.h"
#include "platform/AudioMeasure.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/sdl/FfmpegVideoFile.h"
#include "platform/sdl/SoundLevel.h"
#include "platform/sdl/FluidSynthesizer.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlClipAudio.h"
#include "platform/sdl/SdlResources.h"

using namespace AudioMeasure;

namespace {

// The clips and an output mixed by hand, buffer by buffer, as the device would.
struct ClipRig {
    // The clip player is built from resources and output, so both have to stay declared above it.
    explicit ClipRig(const std::filesystem::path& pAssets = TESSARY_SOURCE_ASSETS) : resources(pAssets) {}
    SdlResources resources;
    std::shared_ptr<SdlAudioOutput> output = std::make_shared<SdlAudioOutput>(false);
    SdlClipAudio audio{resources, output};

    // Returns interleaved stereo, two floats per frame. Successive calls go on where the last one
    // stopped, so a clip started before one call may still sound in the next.
    std::vector<float> Mix(double pSeconds) {
        std::vector<float> out(2 * static_cast<std::size_t>(pSeconds * rate));
        for (std::size_t at = 0; at < out.size() / 2; at += SdlAudioOutput::bufferFrames) {
            // at counts frames, hence the factor 2 into the buffer. The last piece is shortened to
            // the frames that remain, so the mixer does not write past the end.
            output->Mix(out.data() + 2 * at, static_cast<int>(std::min<std::size_t>(SdlAudioOutput::bufferFrames, out.size() / 2 - at)));
        }
        return out;
    }
};

// Bare names; the ADPCM test puts "Sounds/" in front. The test of short, soft clips has its own
// list with the folder included, so a new clip belongs in both.
const char* const appClips[] = {"Success", "Error", "ThumbnailTap", "CameraShutter", "DashboardClick"};

// scripts/wav-adpcm.py, as the browser build runs it on the clips; its exit status.
int WriteAdpcm(const std::filesystem::path& pFrom, const std::filesystem::path& pTo) {
    const auto script = std::filesystem::path(TESSARY_SOURCE_ASSETS).parent_path() / "scripts" / "wav-adpcm.py";
    // Zero means success and anything else a failure; the exact number is what std::system
    // reports, not necessarily the script's own code. The single quotes keep paths with spaces in
    // one piece.
    return std::system(("python3 '" + script.string() + "' '" + pFrom.string() + "' '" + pTo.string() + "' 2>/dev/null").c_str());
}

// How far pHeard stays from pExpected: their energy ratio in decibels.
double SignalToNoise(const std::vector<float>& pExpected, const std::vector<float>& pHeard) {
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < pExpected.size(); ++i) {
        signal += double{pExpected[i]} * pExpected[i];
        noise += (double{pExpected[i]} - pHeard[i]) * (double{pExpected[i]} - pHeard[i]);
    }
    // The floor under noise avoids dividing by zero when both signals are identical.
    return 10 * std::log10(signal / std::max(noise, 1e-12));
}

}  // namespace

// The browser build packs the clips as IMA ADPCM, a quarter of their bytes
// (a clip the format would spoil stays PCM): each one, read back by the clip
// player, keeps its length (up to one block of silence more) and plays close
// to the original.
TEST(SdlClipAudio, TheBrowsersAdpcmClipsPlayAsTheOriginals) {
    HeadlessFileSystem folder;
    std::filesystem::create_directories(folder.PersistentDataPath() / "Sounds");
    // 1017 samples at 48000 Hz, about 21 ms: the padding that the last block may add.
    constexpr float blockSeconds = 1017.0f / 48000.0f;
    std::uintmax_t originalBytes = 0, packedBytes = 0;
    for (const char* name : appClips) {
        SCOPED_TRACE(name);
        const std::string clip = std::string("Sounds/") + name;
        const auto original = std::filesystem::path(TESSARY_SOURCE_ASSETS) / (clip + ".wav");
        // The same relative name as the original, so one clip name finds the PCM file in one rig
        // and the packed file in the other.
        const auto packed = folder.PersistentDataPath() / (clip + ".wav");
        ASSERT_EQ(WriteAdpcm(original, packed), 0);
        originalBytes += std::filesystem::file_size(original);
        packedBytes += std::filesystem::file_size(packed);
        // New rigs for each clip, so no sound from the previous one is left in either mix.
        ClipRig whole;
        ClipRig adpcm(folder.PersistentDataPath());
        const float length = whole.audio.ClipLength(clip);
        EXPECT_GE(adpcm.audio.ClipLength(clip), length - 0.0005f);
        EXPECT_LE(adpcm.audio.ClipLength(clip), length + blockSeconds);
        ASSERT_TRUE(whole.audio.PlayClip(clip, 1.0f, false, {}));
        ASSERT_TRUE(adpcm.audio.PlayClip(clip, 1.0f, false, {}));
        // Both mixes have the same length and run 0.1 s past the original's end, so a wrong tail
        // counts as noise too.
        const auto expected = whole.Mix(length + 0.1);
        const auto heard = adpcm.Mix(length + 0.1);
        EXPECT_GT(SignalToNoise(expected, heard), 20.0);
    }
    // Compared over all clips together. A third leaves room above the ideal quarter for block
    // headers, padding and a clip that stays PCM.
    EXPECT_LT(packedBytes, originalBytes / 3);
}

TEST(SdlClipAudio, TheAdpcmWriterRefusesWhatIsNotSixteenBitPcm) {
    HeadlessFileSystem folder;
    const auto in = folder.PersistentDataPath() / "in.wav";
    const auto out = folder.PersistentDataPath() / "out.wav";
    // RIFF/WAVE with a fmt chunk of one channel at 8000 Hz and pBits bits, and one sample.
    auto wave = [](int pTag, int pBits) {
        // The 16 bytes of a fmt chunk, low byte first: format tag at 0, channels at 2, sample rate
        // at 4, bits at 14. The rate is 0x40 + 0x1f * 256 = 8000.
        std::string fmt(16, '\0');
        fmt[0] = static_cast<char>(pTag);
        fmt[2] = 1;
        fmt[4] = static_cast<char>(0x40);
        fmt[5] = static_cast<char>(0x1f);
        fmt[14] = static_cast<char>(pBits);
        // The explicit lengths 12 and 10 are needed because the literals contain zero bytes, at
        // which a plain conversion would stop.
        const std::string body = std::string("WAVEfmt \x10\0\0\0", 12) + fmt + std::string("data\x02\0\0\0\0\0", 10);
        // The body is 12 + 16 + 10 = 38 bytes, so its size fits the first of the four size bytes.
        // A body of 256 bytes or more would need the others as well.
        return std::string("RIFF") + static_cast<char>(body.size()) + std::string(3, '\0') + body;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"no WAV at all", "hello"}, {"8-bit PCM", wave(1, 8)}, {"already ADPCM", wave(0x11, 4)}, {"a WAV cut after its header", "RIFF\x04\0\0\0WAVE"}};
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::ofstream(in, std::ios::binary) << bytes;
        // Removes the output of an earlier case, so a file found afterwards was written by this
        // run.
        std::filesystem::remove(out);
        EXPECT_NE(WriteAdpcm(in, out), 0);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // The counterpart to the refusals: a script that could not run at all, or one that rejected
    // this hand-made header as such, would fail here.
    std::ofstream(in, std::ios::binary) << wave(1, 16);
    EXPECT_EQ(WriteAdpcm(in, out), 0) << "the same header with 16-bit samples is taken";
}

TEST(SdlClipAudio, TheAppsClipsAreShortSoftAndPlay) {
    for (const char* name : {"Sounds/Success", "Sounds/Error", "Sounds/ThumbnailTap", "Sounds/CameraShutter",
                             "Sounds/DashboardClick"}) {
        ClipRig rig;
        const float length = rig.audio.ClipLength(name);
        EXPECT_GT(length, 0.03f) << name;
        EXPECT_LT(length, 1.5f) << name;
        ASSERT_TRUE(rig.audio.PlayClip(name, 1.0f, false, {}));
        // Mixes 0.2 s beyond the clip, so that the silence after it can be measured as well.
        const auto played = rig.Mix(length + 0.2);
        EXPECT_GT(Rms(played, 0, length), 0.005) << name;
        EXPECT_LT(Peak(played, 0, length), 0.4f) << name;
        // The 10 ms after the nominal end are left out; from there on the output must be exactly
        // zero, not merely quiet.
        EXPECT_EQ(Peak(played, length + 0.01, length + 0.2), 0.0f) << name << " ends with its clip";
    }
}

TEST(SdlClipAudio, MissingAndDamagedClipsAreRefusedWithALine) {
    HeadlessFileSystem folder;
    std::ofstream(folder.PersistentDataPath() / "Broken.wav") << "RIFF, but nothing after it";
    SdlResources resources(folder.PersistentDataPath());
    auto output = std::make_shared<SdlAudioOutput>(false);
    SdlClipAudio audio(resources, output);
    LogCapture log;

    // A negative length is the answer for a clip that cannot be played, whether it is absent or
    // damaged.
    EXPECT_LT(audio.ClipLength("Missing"), 0.0f);
    EXPECT_FALSE(audio.PlayClip("Missing", 1.0f, false, {}));
    EXPECT_TRUE(log.Contains("no clip \"Missing\""));

    EXPECT_LT(audio.ClipLength("Broken"), 0.0f);
    // Asked twice and then played, which makes three requests for the damaged file and must still
    // leave one line in the log.
    EXPECT_LT(audio.ClipLength("Broken"), 0.0f);
    EXPECT_FALSE(audio.PlayClip("Broken", 1.0f, false, {}));
    int reads = 0;
    for (const auto& line : log.Lines()) reads += line.text.find("cannot read the clip") != std::string::npos;
    EXPECT_EQ(reads, 1) << "a damaged clip is reported once";
}

TEST(SdlClipAudio, TheGlobalVolumeSilencesTheMusicAndTheClipsAlike) {
    ClipRig rig;
    auto music = FluidSynthesizer::CreateEngine(TESSARY_SOURCE_ASSETS, rig.output->SampleRate());
    rig.output->Add(*music);
    music->LoadBank("Tessary_Soundbank.bnk");
    music->PostEvent("Mus_StartMusic");
    // The first 0.2 s are skipped to give the music time to start.
    EXPECT_GT(Rms(rig.Mix(1.0), 0.2, 1.0), 0.01);

    rig.audio.SetGlobalVolume(0.0f);
    EXPECT_EQ(rig.audio.GlobalVolume(), 0.0f);
    // Started while muted, so the silence below covers a new clip as well as the music already
    // running.
    rig.audio.PlayClip("Sounds/Success", 1.0f, false, {});
    const auto muted = rig.Mix(1.0);
    // The first 10 ms after the volume change are not judged; after that the mix must be exactly
    // silent.
    EXPECT_EQ(Peak(muted, 0.01, 1.0), 0.0f);

    rig.audio.SetGlobalVolume(1.0f);
    // No event is posted again: raising the volume must be enough to bring sound back.
    EXPECT_GT(Rms(rig.Mix(0.5), 0.1, 0.5), 0.01);
    // music is declared after rig and so destroyed before it; it has to leave the output first, or
    // the output would be left with a source that is gone.
    rig.output->Remove(*music);
}

TEST(SdlClipAudio, ManyClipsAtOnceShareTheVoicesWithoutClipping) {
    ClipRig rig;
    // Odd turns play Success and even ones ThumbnailTap, 20 of each. With single peaks of up to
    // 0.4, a plain sum of 40 clips could reach 16, far above the limit of 1.
    for (int i = 0; i < 40; ++i) rig.audio.PlayClip(i % 2 ? "Sounds/Success" : "Sounds/ThumbnailTap", 1.0f, false, {});
    const auto loud = rig.Mix(1.5);
    EXPECT_LE(Peak(loud, 0, 1.5), 1.0f);
    EXPECT_GT(Rms(loud, 0.2, 1.0), 0.01);
}

// The intro is the first sound a child hears: as loud as the taps and cues that follow.
TEST(IntroSound, TheIntroIsAsLoudAsTheAppsClips) {
    constexpr int kRate = 48000;
    std::string error;
    const auto video = FfmpegVideoFile::Open(std::filesystem::path(TESSARY_SOURCE_ASSETS) / "videoIntro.mp4", error);
    ASSERT_TRUE(video) << error;
    const std::vector<std::int16_t> stereo = video->DecodeSound(kRate);
    ASSERT_FALSE(stereo.empty());
    std::vector<float> mono(stereo.size() / 2);
    // Averages the two channels and scales to -1 to 1 in one step: half the sum over 32768 is the
    // sum over 65536. The sum is done in int, so two full-scale samples do not overflow.
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = (stereo[2 * i] + stereo[2 * i + 1]) / 65536.0f;
    const double intro = 20.0 * std::log10(SoundLevel::LoudestRms(mono, kRate));
    const double clips = 20.0 * std::log10(SoundLevel::ClipsLevel(std::filesystem::path(TESSARY_SOURCE_ASSETS) / "Sounds", kRate));
    // 1.5 dB either way is a factor of about 1.19 in amplitude.
    EXPECT_NEAR(intro, clips, 1.5) << "intro " << intro << " dBFS, clips " << clips << " dBFS";
}
