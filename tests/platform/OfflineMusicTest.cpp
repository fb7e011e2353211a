/*
 * Renders the music to sample buffers and measures loudness, energy and pitch with AudioMeasure.
 * The usual path is LoadBank, then PostEvent, then Render, which moves the music on by the given
 * seconds and returns that stretch, while Recorded keeps all stretches in a row. An event acts
 * between two renders, so the order of these calls is the timeline of a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/headless/OfflineMusic.h"
#include "platform/headless/WavFile.h"
#include "services/music/FluidMusicEngine.h"
#include "services/music/SoundBankReader.h"
#include "platform/AudioMeasure.h"

using namespace AudioMeasure;

namespace {

constexpr const char* bankName = "Tessary_Soundbank.bnk";
constexpr float silence = 1e-6f;  // -120 dB

// A drawing's music from its start, with the layers given switched on at once.
std::unique_ptr<OfflineMusic> Started(const std::vector<int>& pLayers = {}) {
    // Nothing is rendered here, so the start and the layers fall at the same moment, just before
    // the caller's first Render. Layer 3, for example, posts Mus_Layer3_On.
    auto music = std::make_unique<OfflineMusic>();
    music->LoadBank(bankName);
    music->PostEvent("Mus_StartMusic");
    for (int layer : pLayers) music->PostEvent("Mus_Layer" + std::to_string(layer) + "_On");
    return music;
}

SoundBank ShippedBank() {
    return *SoundBankReader::ReadFile(std::filesystem::path(TESSARY_SOURCE_ASSETS) / bankName);
}

}  // namespace

TEST(OfflineMusic, SilentBeforeTheStartAndSoundingAfterIt) {
    OfflineMusic music;
    ASSERT_TRUE(music.LoadBank(bankName));
    // Without a synthesizer the silence check below would pass for the wrong reason.
    ASSERT_TRUE(music.Engine().HasSynthesizer());
    // The synthesizer's idle output is far below hearing (-150 dB).
    const auto before = music.Render(1.0);
    EXPECT_LT(Peak(before, 0, 1), silence);
    music.PostEvent("Mus_StartMusic");
    const auto after = music.Render(3.0);
    EXPECT_GT(Rms(after, 0.5, 3.0), 0.01);
    EXPECT_LT(Peak(after, 0, 3.0), 0.5f);
}

TEST(OfflineMusic, EachLayerRaisesTheEnergyAndItsFadeBringsItBack) {
    // As long as the 6 s and 8 s rendered for each layer together, so both can be measured at the
    // same times. The layer goes off at 6 s, and the second window starts 4 s later.
    const auto base = Started()->Render(14.0);
    for (int layer = 1; layer <= 5; ++layer) {
        auto music = Started({layer});
        music->Render(6.0);
        music->PostEvent("Mus_Layer" + std::to_string(layer) + "_Off");
        music->Render(8.0);
        const auto& layered = music->Recorded();
        EXPECT_GT(Energy(layered, 1.0, 5.5), 1.03 * Energy(base, 1.0, 5.5)) << "layer " << layer;
        // Gone after its fade and the reverb's tail: the base alone again.
        EXPECT_NEAR(Energy(layered, 10.0, 14.0) / Energy(base, 10.0, 14.0), 1.0, 0.005) << "layer " << layer;
    }
}

TEST(OfflineMusic, StopFadesOutThenFallsSilent) {
    auto music = Started({1, 2, 3, 4, 5});
    music->Render(3.0);
    music->PostEvent("Mus_StopMusic");
    // Fade, tail and after cover 0 to 0.8, 0.8 to 2 and 2 to 4 seconds past the stop. Measuring
    // times count from the start of each piece: 1.0 to 1.2 in tail is 1.8 to 2.0 s past the stop.
    const auto fade = music->Render(0.8);
    const auto tail = music->Render(1.2);
    const auto after = music->Render(2.0);
    // Falls window after window, not at once.
    for (double t = 0.0; t < 0.6; t += 0.2) EXPECT_GT(Rms(fade, t, t + 0.2), Rms(fade, t + 0.2, t + 0.4)) << t;
    EXPECT_GT(Rms(fade, 0.0, 0.2), 0.02);
    EXPECT_LT(Peak(tail, 1.0, 1.2), 1e-3f);
    EXPECT_LT(Peak(after, 1.0, 2.0), 1e-5f);
    EXPECT_LT(Peak(music->Render(2.0), 1.0, 2.0), silence);
}

TEST(OfflineMusic, ThePianoPlaysTheHarmonyOfTheMoment) {
    const SoundBank bank = ShippedBank();
    // The music is not started in this test, so the opening chord is expected under all eight
    // notes.
    const auto& chord = bank.HarmonyAt(0);
    OfflineMusic music;
    music.LoadBank(bankName);
    for (int note = 0; note < 8; ++note) {
        music.PostEvent("Mus_Piano");
        music.Render(0.4);
    }
    const auto& played = music.Recorded();
    for (int note = 0; note < 8; ++note) {
        const double at = 0.4 * note;
        EXPECT_GT(Rms(played, at + 0.01, at + 0.1), 0.005) << "note " << note << " sounds at once";
        // The window ends before the next note, which comes 0.4 s after this one. Taking key % 12
        // drops the octave: keys 60, 72 and 84 all give 0, the C of a chord.
        const int key = StrongestKey(played, at + 0.04, at + 0.36, bank.piano.lowKey, bank.piano.highKey);
        EXPECT_NE(std::find(chord.begin(), chord.end(), key % 12), chord.end()) << "note " << note << ": key " << key;
    }
}

TEST(OfflineMusic, ThePianoFollowsTheChordsAsTheMusicMovesOn) {
    HeadlessFileSystem folder;
    // A silent piece of two chords with nothing in common, a bar of two seconds each.
    std::ofstream(folder.PersistentDataPath() / "Two.bnk")
        << "tessary-bank 1\ntempo 120\nmetre 4/4\nbars 2\nchord C = C E G\nchord D = D F# A\nharmony C D\n"
           "piano channel=5 program=0 velocity=90 low=C5 high=C6 length=0.3 voices=4\nevent Start start\nevent P piano\n";
    OfflineMusic music(folder.PersistentDataPath());
    ASSERT_TRUE(music.LoadBank("Two.bnk"));
    music.PostEvent("Start");
    std::vector<int> keys;
    for (int note = 0; note < 8; ++note) {
        music.PostEvent("P");
        const auto sound = music.Render(0.5);
        keys.push_back(StrongestKey(sound, 0.03, 0.3, 72, 84) % 12);
    }
    for (int note = 0; note < 8; ++note) {
        // Notes 0 to 3 begin at 0 to 1.5 s, in the bar of C E G (0, 4, 7); notes 4 to 7 begin at 2
        // to 3.5 s, in the bar of D F# A (2, 6, 9).
        const std::vector<int> chord = note < 4 ? std::vector<int>{0, 4, 7} : std::vector<int>{2, 6, 9};
        EXPECT_NE(std::find(chord.begin(), chord.end(), keys[note]), chord.end()) << "note " << note;
    }
}

TEST(OfflineMusic, TheSameScriptGivesTheSameSamples) {
    // Builds a new music object on each call, so the runs share no object. Only the last 1.5 s are
    // compared, sample for sample, but they follow from all the events posted earlier.
    const auto script = [] {
        auto music = Started({2});
        music->Render(0.5);
        music->PostEvent("Mus_Piano");
        music->PostEvent("UI_ColorSelection");
        music->Render(0.7);
        music->PostEvent("Mus_Layer4_On");
        return music->Render(1.5);
    };
    EXPECT_EQ(script(), script());
}

TEST(OfflineMusic, AMissingBankOrAnUnknownEventMakesNoSoundAndIsToldOnce) {
    {
        LogCapture log;
        OfflineMusic music;
        EXPECT_FALSE(music.LoadBank("Nowhere.bnk"));
        EXPECT_FALSE(music.LoadBank("Nowhere.bnk"));
        for (int i = 0; i < 3; ++i) music.PostEvent("Mus_StartMusic");
        EXPECT_LT(Peak(music.Render(1.0), 0, 1), silence);
        // Two failed loads and three starts leave one error and one warning, since a repeated
        // problem is logged once.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("Nowhere.bnk"));
    }
    {
        LogCapture log;
        OfflineMusic music;
        music.LoadBank(bankName);
        for (int i = 0; i < 3; ++i) music.PostEvent("Mus_Layer6_On");
        EXPECT_LT(Peak(music.Render(1.0), 0, 1), silence);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("\"Mus_Layer6_On\""));
        EXPECT_EQ(music.lstEvents.size(), 3u);
    }
}

TEST(OfflineMusic, VolumeScalesTheMusicWithoutAClick) {
    auto loud = Started();
    auto quiet = Started();
    quiet->SetVolume(0.25f);
    const auto full = loud->Render(3.0);
    const auto scaled = quiet->Render(3.0);
    // The volume scales amplitude, so the RMS ratio is 0.25 itself; an energy ratio would be
    // 0.0625.
    EXPECT_NEAR(Rms(scaled, 1.0, 3.0) / Rms(full, 1.0, 3.0), 0.25, 0.01);
    quiet->SetVolume(0.0f);
    EXPECT_EQ(Peak(quiet->Render(1.0), 0.1, 1.0), 0.0f);
}

// Thirty seconds of a child painting: colours come and go, the piano plays
// while the finger moves, the interface answers taps. The music must never
// clip and never drop out. TESSARY_SESSION_WAV names a file to keep it in.
TEST(OfflineMusic, AScriptedDrawingSessionNeitherClipsNorDropsOut) {
    OfflineMusic music;
    music.LoadBank(bankName);
    music.PostEvent("UI_GridStart");
    music.PostEvent("Mus_StartMusic");
    const std::vector<std::pair<double, std::string>> moments{
        {2.0, "Mus_Layer3_On"},  {5.0, "Mus_Layer1_On"},  {8.5, "Mus_Layer2_On"},  {12.0, "Mus_Layer5_On"},
        {15.0, "Mus_Layer4_On"}, {19.0, "Mus_Layer1_Off"}, {22.0, "Mus_Layer1_On"}, {24.0, "Mus_Layer3_Off"},
        {27.0, "UI_Clic"},       {28.0, "UI_HomeButton"},
    };
    std::size_t next = 0;
    const double frame = 1.0 / 30.0;
    // Time is step * frame rather than a running sum, so rounding errors do not pile up. Every
    // fourth step is 4/30 s, about 0.133 s.
    for (int step = 0; step * frame < 30.0; ++step) {
        const double now = step * frame;
        // Moments must stay sorted by time, because the loop stops at the first one still ahead.
        for (; next < moments.size() && moments[next].first <= now; ++next) {
            music.PostEvent("UI_ColorSelection");
            music.PostEvent(moments[next].second);
        }
        // The finger paints in strokes of two seconds out of three; a note at most every 0.12 s.
        if (std::fmod(now, 3.0) < 2.0 && step % 4 == 0) music.PostEvent("Mus_Piano");
        music.Render(frame);
    }
    const auto& session = music.Recorded();
    EXPECT_LT(Peak(session, 0, 30), 0.8f);
    // Windows of 50 ms follow one another, so even a short gap shows. ASSERT stops at the first,
    // sparing hundreds of further messages.
    for (double t = 0.5; t + 0.05 <= 30.0; t += 0.05) {
        ASSERT_GT(Rms(session, t, t + 0.05), 2e-3) << "a gap at " << t << " s";
    }
    if (const char* keep = std::getenv("TESSARY_SESSION_WAV")) WavFile::Write(keep, session, 2, music.SampleRate());
}
