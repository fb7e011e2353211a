/*
 * Cuts a soundfont down to the presets and keys that the music bank plays and checks that the
 * small font sounds like the whole one. The bank gives the presets, Cut turns them and the whole
 * font's bytes into a new font, and both fonts are rendered with the same events and compared
 * sample by sample. Other cases check that unplayed keys fall silent and that malformed bytes are
 * refused with an error. Tests that need the whole font are skipped where it is not installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/AudioMeasure.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/sdl/FluidSynthesizer.h"
#include "services/music/FluidMusicEngine.h"
#include "services/music/SoundBankReader.h"
#include "services/music/SoundFontSubset.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* bankName = "Tessary_Soundbank.bnk";

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The shipped music with every layer and a piano run, through pSoundFont.
std::vector<float> Music(const fs::path& pSoundFont) {
    FluidMusicEngine engine(TESSARY_SOURCE_ASSETS, FluidSynthesizer::Create(pSoundFont, 48000), 48000);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(engine.LoadBank(bankName));
    engine.PostEvent("Mus_StartMusic");
    for (int layer = 1; layer <= 5; ++layer) engine.PostEvent("Mus_Layer" + std::to_string(layer) + "_On");
    std::vector<float> audio(2 * 48000 * 4);
    // 4 * 48000 / 256 is exactly 750 blocks, which fills the four seconds of stereo without a
    // remainder. Both fonts get their events at the same block starts, which sample-by-sample
    // comparison depends on.
    for (int block = 0; block < 4 * 48000 / 256; ++block) {
        // Every 40 blocks is 10240 frames, so a piano event comes about every 0.21 s, 19 times in
        // all.
        if (block % 40 == 0) engine.PostEvent("Mus_Piano");
        engine.Render(audio.data() + 2 * 256 * block, 256);
    }
    return audio;
}

// One note alone, held half a second and let ring, through pSynth.
std::vector<float> Note(FluidSynthesizer& pSynth, int pBank, int pProgram, int pKey) {
    // Silences what the channel still plays; otherwise the ring of the previous note would leak
    // into this one when a synthesizer is reused.
    pSynth.SoundOff(0);
    pSynth.Program(0, pBank, pProgram);
    pSynth.NoteOn(0, pKey, 100);
    std::vector<float> audio(2 * 48000);
    pSynth.Render(audio.data(), 24000);
    pSynth.NoteOff(0, pKey);
    // Starts at the second half of the buffer: 24000 frames of two floats each have been written
    // already.
    pSynth.Render(audio.data() + 2 * 24000, 24000);
    return audio;
}

// The largest gap between two samples, not an average, so a single click is enough to fail. pB
// must be at least as long as pA.
float Difference(const std::vector<float>& pA, const std::vector<float>& pB) {
    float difference = 0;
    for (std::size_t i = 0; i < pA.size(); ++i) difference = std::max(difference, std::abs(pA[i] - pB[i]));
    return difference;
}

// folder is declared before cut because cut's path is taken from it.
struct Fonts {
    fs::path whole = FluidSynthesizer::SoundFontPath();
    HeadlessFileSystem folder;
    fs::path cut = folder.PersistentDataPath() / "music.sf2";
    SoundFontSubset::Presets played;

    // Fills played and writes the cut font, and returns false if the bank cannot be read or the
    // cut fails. Callers check first that the whole font exists and must not open cut unless this
    // returned true.
    bool Make() {
        const auto bank = SoundBankReader::ReadFile(fs::path(TESSARY_SOURCE_ASSETS) / bankName);
        if (!bank) return false;
        played = SoundFontSubset::PresetsOf(*bank);
        std::string error;
        const auto bytes = SoundFontSubset::Cut(ReadBytes(whole), played, error);
        EXPECT_TRUE(bytes.has_value()) << error;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a synthesizer opens it.
        if (bytes) std::ofstream(cut, std::ios::binary) << *bytes;
        return bytes.has_value();
    }
};
}  // namespace

TEST(SoundFontSubset, TheCutFontPlaysTheMusicAsTheWholeFontDoes) {
    const fs::path whole = FluidSynthesizer::SoundFontPath();
    if (!fs::exists(whole)) GTEST_SKIP() << "no soundfont at " << whole;
    const auto bank = SoundBankReader::ReadFile(fs::path(TESSARY_SOURCE_ASSETS) / bankName);
    ASSERT_TRUE(bank.has_value());
    std::string error;
    const auto cut = SoundFontSubset::Cut(ReadBytes(whole), SoundFontSubset::PresetsOf(*bank), error);
    ASSERT_TRUE(cut.has_value()) << error;
    EXPECT_LT(cut->size(), 2'000'000u);

    HeadlessFileSystem folder;
    const fs::path cutFile = folder.PersistentDataPath() / "music.sf2";
    std::ofstream(cutFile, std::ios::binary) << *cut;
    const auto expected = Music(whole);
    const auto played = Music(cutFile);
    // Two silent renderings would match perfectly, so the whole font has to be heard first.
    ASSERT_GT(AudioMeasure::Rms(expected, 0.5, 4.0), 0.01);
    // The same presets, zones and samples: the same samples out.
    double difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) difference = std::max<double>(difference, std::abs(expected[i] - played[i]));
    // About three steps of 16-bit sound, which leaves room for float rounding but not for a
    // different sample or zone.
    EXPECT_LT(difference, 1e-4);
}

// Every key the music, the piano and the cues play, alone on its preset:
// audible, and the same samples out of both fonts.
TEST(SoundFontSubset, EveryNoteTheBankPlaysSoundsAsInTheWholeFont) {
    Fonts fonts;
    if (!fs::exists(fonts.whole)) GTEST_SKIP() << "no soundfont at " << fonts.whole;
    ASSERT_TRUE(fonts.Make());
    // One pair of synthesizers serves all notes. Both receive the same calls in the same order, so
    // what carries over between notes is alike in both.
    auto whole = FluidSynthesizer::Create(fonts.whole, 48000);
    auto cut = FluidSynthesizer::Create(fonts.cut, 48000);
    ASSERT_TRUE(whole && cut);
    int notes = 0;
    for (const auto& [preset, keys] : fonts.played) {
        ASSERT_FALSE(keys.empty()) << "bank " << preset.first << " program " << preset.second;
        for (const int key : keys) {
            const auto expected = Note(*whole, preset.first, preset.second, key);
            const auto heard = Note(*cut, preset.first, preset.second, key);
            SCOPED_TRACE("bank " + std::to_string(preset.first) + " program " + std::to_string(preset.second) + " key " + std::to_string(key));
            // Measured while the key is held. Without it a note missing from both fonts would
            // count as equal.
            EXPECT_GT(AudioMeasure::Rms(heard, 0.0, 0.5), 1e-3);
            EXPECT_LT(Difference(expected, heard), 1e-4);
            ++notes;
        }
    }
    // Keeps the test from passing on an almost empty list of presets, when the loops above would
    // check next to nothing.
    EXPECT_GT(notes, 40);
}

// The cut drops what the bank never plays: other drums of the kit, the
// piano's low keys, presets of other programs.
TEST(SoundFontSubset, KeysAndPresetsTheBankNeverPlaysAreLeftOut) {
    Fonts fonts;
    if (!fs::exists(fonts.whole)) GTEST_SKIP() << "no soundfont at " << fonts.whole;
    ASSERT_TRUE(fonts.Make());
    struct Case {
        const char* what;
        int bank, program, key;
    };
    // The first three cases share a preset number with sounds the music may need and differ in the
    // key; the last two are whole programs.
    const Case cases[] = {{"a snare", 128, 0, 38}, {"a crash cymbal", 128, 0, 49}, {"the piano's bass", 0, 0, 33},
                          {"a trumpet", 0, 56, 60}, {"an organ", 0, 19, 60}};
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        // Fresh synthesizers: a program the font lacks leaves the channel's last one.
        auto whole = FluidSynthesizer::Create(fonts.whole, 48000);
        auto cut = FluidSynthesizer::Create(fonts.cut, 48000);
        ASSERT_TRUE(whole && cut);
        // Guards the list itself: if the bank starts to play one of these keys, the case is out of
        // date and fails here. count comes first because at throws for a preset that is not in the
        // map.
        ASSERT_FALSE(fonts.played.count({one.bank, one.program}) && fonts.played.at({one.bank, one.program}).count(one.key));
        // The whole font must sound here, so that silence from the cut font shows the cut and not
        // a key that was empty from the start.
        EXPECT_GT(AudioMeasure::Rms(Note(*whole, one.bank, one.program, one.key), 0.0, 0.5), 1e-3);
        EXPECT_LT(AudioMeasure::Rms(Note(*cut, one.bank, one.program, one.key), 0.0, 0.5), 1e-6);
    }
    EXPECT_LT(fs::file_size(fonts.cut), fs::file_size(fonts.whole) / 10);
}

TEST(SoundFontSubset, RefusesWhatIsNotASoundFont) {
    // Nothing at all, a RIFF file of another kind, plain text, and an sfbk file whose sizes add up
    // but which holds just an empty INFO list. The lengths 12 and 24 keep the zero bytes inside
    // the strings.
    for (const std::string& bytes : {std::string(), std::string("RIFF\x04\0\0\0WAVE", 12), std::string(64, 'x'),
                                    std::string("RIFF\x10\0\0\0sfbkLIST\x04\0\0\0INFO", 24)}) {
        std::string error;
        // The request itself is well formed, key 60 of bank 0, program 0, so the refusal must come
        // from the bytes.
        EXPECT_FALSE(SoundFontSubset::Cut(bytes, {{{0, 0}, {60}}}, error).has_value());
        EXPECT_FALSE(error.empty());
    }
}
