#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/GridTextureRenderer.h"
#include "engine/FloatText.h"
#include "engine/Strings.h"
#include "library/DrawingRecord.h"

namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = fs::path(TESSARY_SOURCE_ASSETS).parent_path() / "tests" / "canvas" / "fixtures";

std::string FixtureRecord() {
    std::ifstream in(Fixtures / "colourful_16x15_record.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Painted grids of the app's sizes in the component forms the files hold
// (plain, seven digits, the exponent form, a minus zero, blanks), from a seed.
std::string MixedGrid(int pLargeur, int pHauteur, std::uint32_t pSeed) {
    static const char* kComponents[] = {"1",         "0",   "0.5019608", "0.8509804", "0.2392157", "1E-05", "-0",
                                        "0.7843137", "0.2", "2.5e-1",    " 0.25",     "1.0",       "0.0001", "0.9999999"};
    std::mt19937 random(pSeed);
    std::string text = std::to_string(pLargeur) + "|" + std::to_string(pHauteur);
    for (int i = 0; i < 2 * pLargeur * pHauteur; ++i) {
        text += "|";
        if (random() % 3 == 0) {
            text += "1,1,1";
            continue;
        }
        for (int c = 0; c < 3; ++c) text += std::string(c ? "," : "") + kComponents[random() % std::size(kComponents)];
    }
    return text;
}

// FNV-1a of the picture's size and bytes.
std::uint64_t Fingerprint(const Texture& pPicture) {
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&hash](std::uint8_t pByte) {
        hash ^= pByte;
        hash *= 1099511628211ULL;
    };
    for (int side : {pPicture.Width(), pPicture.Height()}) {
        for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(side >> shift));
    }
    for (std::size_t i = 0; i < pPicture.SizeInBytes(); ++i) add(pPicture.Data()[i]);
    return hash;
}

}  // namespace

// The pictures of these drawings were taken before the reader and the painter
// were made faster: the same bytes, to the last pixel, at every size a caller asks for.
TEST(PictureFixtures, DrawingsGiveTheSamePicturesAsBefore) {
    struct Case {
        std::string name;
        std::string chaineData;
        int height;
        std::uint64_t fingerprint;
    };
    const std::string fixture(DrawingRecord::GridStringOf(FixtureRecord()));
    const Case cases[] = {
        {"fixture at 128", fixture, 128, 0x2e56448c8fe25310ULL},
        {"fixture at 180", fixture, 180, 0xc01d9b8c46aeb9d9ULL},
        {"fixture at 2048", fixture, 2048, 0x9da06f3e60f2a110ULL},
        {"fixture at 333", fixture, 333, 0x62492174aff64eb5ULL},
        {"8x6 at 180", MixedGrid(8, 6, 1), 180, 0x073873894e3a3ec4ULL},
        {"12x10 at 180", MixedGrid(12, 10, 2), 180, 0x36548655edb782faULL},
        {"14x14 at 180", MixedGrid(14, 14, 3), 180, 0x7ff3298586dfac3fULL},
        {"16x14 at 2048", MixedGrid(16, 14, 4), 2048, 0xfc6d1d002060a232ULL},
        {"16x15 at 180", MixedGrid(16, 15, 5), 180, 0x2d3aecce419ed899ULL},
        {"16x15 at 2048", MixedGrid(16, 15, 6), 2048, 0x2e9321e2b25302a9ULL},
        {"5x4 at 128", MixedGrid(5, 4, 7), 128, 0xf300e81939449805ULL},
        {"3x11 at 99", MixedGrid(3, 11, 8), 99, 0x6897859de9c41a7aULL},
    };
    for (const Case& c : cases) {
        const auto sprite = GridTextureRenderer::GetSprite(c.chaineData, c.height);
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_EQ(Fingerprint(*sprite->texture), c.fingerprint) << c.name;
    }
}

namespace {
// A component text of the kinds files hold and of kinds they could hold after damage or by hand.
std::string RandomComponent(std::mt19937& pRandom) {
    static const char* kForms[] = {"1", "0", "-0", "1.", ".5", "-.5", "00.250", "1E-05", "2.5e-1", " 0.5", "0.5 ",
                                   "-", ".", "", "1.2.3", "0x1", "+1", "1e", "16777215", "16777216", "0.16777217",
                                   "99999999999", "0.00000000001", "0.0000000001", "1e99", "1e-99"};
    if (pRandom() % 3 == 0) return kForms[pRandom() % std::size(kForms)];
    std::string text = pRandom() % 8 == 0 ? "-" : "";
    const int whole = static_cast<int>(pRandom() % 3);
    for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + pRandom() % 10);
    text += ".";
    const int fraction = static_cast<int>(pRandom() % 12);
    for (int i = 0; i < fraction; ++i) text += static_cast<char>('0' + pRandom() % 10);
    return text;
}

// The reading rule itself, a component at a time through the general number reader.
std::optional<std::vector<Color>> ReadLiterally(int pCount, const std::vector<std::string>& pFields) {
    std::vector<Color> colours;
    for (int i = 0; i < pCount; ++i) {
        const auto parts = Strings::Split(pFields[static_cast<std::size_t>(i)], ',');
        if (parts.size() != 3) return std::nullopt;
        float rgb[3];
        for (int c = 0; c < 3; ++c) {
            const auto value = FloatText::Read(Strings::Trim(parts[static_cast<std::size_t>(c)]));
            if (!value) return std::nullopt;
            rgb[c] = std::clamp(*value, 0.0f, 1.0f);
        }
        colours.emplace_back(rgb[0], rgb[1], rgb[2], 1.0f);
    }
    return colours;
}
}  // namespace

// Every component the reader takes it reads to the same float, bit for bit, as
// the general reader; what one refuses the other refuses.
TEST(PictureFixtures, TheGridReaderAgreesBitForBitWithTheGeneralNumberReader) {
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int attempt = 0; attempt < 20000; ++attempt) {
        const int count = 2;
        std::vector<std::string> fields;
        std::string text = "1|1";
        for (int i = 0; i < count; ++i) {
            fields.push_back(RandomComponent(random) + "," + RandomComponent(random) + "," + RandomComponent(random));
            text += "|" + fields.back();
        }
        std::string error;
        const auto grid = GridString::Read(text, error);
        const auto expected = ReadLiterally(count, fields);
        ASSERT_EQ(grid.has_value(), expected.has_value()) << text << " (seed " << seed << ")";
        if (!grid) continue;
        ASSERT_EQ(std::memcmp(grid->lstColors.data(), expected->data(), sizeof(Color) * count), 0)
            << text << " (seed " << seed << ")";
    }
}
