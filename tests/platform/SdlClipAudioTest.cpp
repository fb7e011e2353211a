#include <gtest/gtest.h>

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
    SdlResources resources{TESSARY_SOURCE_ASSETS};
    std::shared_ptr<SdlAudioOutput> output = std::make_shared<SdlAudioOutput>(false);
    SdlClipAudio audio{resources, output};

    std::vector<float> Mix(double pSeconds) {
        std::vector<float> out(2 * static_cast<std::size_t>(pSeconds * rate));
        for (std::size_t at = 0; at < out.size() / 2; at += SdlAudioOutput::bufferFrames) {
            output->Mix(out.data() + 2 * at, static_cast<int>(std::min<std::size_t>(SdlAudioOutput::bufferFrames, out.size() / 2 - at)));
        }
        return out;
    }
};

}  // namespace

TEST(SdlClipAudio, TheAppsClipsAreShortSoftAndPlay) {
    for (const char* name : {"Sounds/Success", "Sounds/Error", "Sounds/ThumbnailTap", "Sounds/CameraShutter",
                             "Sounds/DashboardClick"}) {
        ClipRig rig;
        const float length = rig.audio.ClipLength(name);
        EXPECT_GT(length, 0.03f) << name;
        EXPECT_LT(length, 1.5f) << name;
        ASSERT_TRUE(rig.audio.PlayClip(name, 1.0f, false, {}));
        const auto played = rig.Mix(length + 0.2);
        EXPECT_GT(Rms(played, 0, length), 0.005) << name;
        EXPECT_LT(Peak(played, 0, length), 0.4f) << name;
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

    EXPECT_LT(audio.ClipLength("Missing"), 0.0f);
    EXPECT_FALSE(audio.PlayClip("Missing", 1.0f, false, {}));
    EXPECT_TRUE(log.Contains("no clip \"Missing\""));

    EXPECT_LT(audio.ClipLength("Broken"), 0.0f);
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
    EXPECT_GT(Rms(rig.Mix(1.0), 0.2, 1.0), 0.01);

    rig.audio.SetGlobalVolume(0.0f);
    EXPECT_EQ(rig.audio.GlobalVolume(), 0.0f);
    rig.audio.PlayClip("Sounds/Success", 1.0f, false, {});
    const auto muted = rig.Mix(1.0);
    EXPECT_EQ(Peak(muted, 0.01, 1.0), 0.0f);

    rig.audio.SetGlobalVolume(1.0f);
    EXPECT_GT(Rms(rig.Mix(0.5), 0.1, 0.5), 0.01);
    rig.output->Remove(*music);
}

TEST(SdlClipAudio, ManyClipsAtOnceShareTheVoicesWithoutClipping) {
    ClipRig rig;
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
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = (stereo[2 * i] + stereo[2 * i + 1]) / 65536.0f;
    const double intro = 20.0 * std::log10(SoundLevel::LoudestRms(mono, kRate));
    const double clips = 20.0 * std::log10(SoundLevel::ClipsLevel(std::filesystem::path(TESSARY_SOURCE_ASSETS) / "Sounds", kRate));
    EXPECT_NEAR(intro, clips, 1.5) << "intro " << intro << " dBFS, clips " << clips << " dBFS";
}
