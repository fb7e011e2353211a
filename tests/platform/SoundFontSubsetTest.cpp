/*
 * Cuts the whole sound font down to the presets one music bank uses, renders the same four seconds
 * through both fonts and compares them sample by sample. The music test skips itself on a machine
 * without the whole font. A second test feeds the cutter broken input and wants no result,
 * together with an error text.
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

std::string ReadBytes(const fs::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The shipped music with every layer and a piano run, through pSoundFont.
std::vector<float> Music(const fs::path& pSoundFont) {
    FluidMusicEngine engine(TESSARY_SOURCE_ASSETS, FluidSynthesizer::Create(pSoundFont, 48000), 48000);
    EXPECT_TRUE(engine.LoadBank(bankName));
    engine.PostEvent("Mus_StartMusic");
    for (int layer = 1; layer <= 5; ++layer) engine.PostEvent("Mus_Layer" + std::to_string(layer) + "_On");
    std::vector<float> audio(2 * 48000 * 4);
    // 750 blocks of 256 frames fill the buffer exactly: 750 * 256 = 192000 frames, two floats
    // each. The piano is posted every 40 blocks, about 0.21 s apart.
    for (int block = 0; block < 4 * 48000 / 256; ++block) {
        if (block % 40 == 0) engine.PostEvent("Mus_Piano");
        engine.Render(audio.data() + 2 * 256 * block, 256);
    }
    return audio;
}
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
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Music opens it.
    std::ofstream(cutFile, std::ios::binary) << *cut;
    const auto expected = Music(whole);
    const auto played = Music(cutFile);
    // Two silent renders would match as well, so the reference must be audible first.
    ASSERT_GT(AudioMeasure::Rms(expected, 0.5, 4.0), 0.01);
    // The same presets, zones and samples: the same samples out.
    double difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) difference = std::max<double>(difference, std::abs(expected[i] - played[i]));
    EXPECT_LT(difference, 1e-4);
}

TEST(SoundFontSubset, RefusesWhatIsNotASoundFont) {
    // The lengths are given because the texts hold zero bytes, at which a plain literal would end.
    // The last one has the right form type but an empty INFO list and nothing after it.
    for (const std::string bytes : {std::string(), std::string("RIFF\x04\0\0\0WAVE", 12), std::string(64, 'x'),
                                    std::string("RIFF\x10\0\0\0sfbkLIST\x04\0\0\0INFO", 24)}) {
        std::string error;
        EXPECT_FALSE(SoundFontSubset::Cut(bytes, {{0, 0}}, error).has_value());
        EXPECT_FALSE(error.empty());
    }
}
