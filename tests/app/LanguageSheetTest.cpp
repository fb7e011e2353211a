/*
 * Renders the sheet of translated labels to a PNG, decodes that file again and checks the picture
 * itself: its size, and dark pixels in the code column and in each of five label cells per row.
 * The translation singleton is reset before and after the test, so the language chosen here does
 * not leak into other tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "account/AppSettings.h"
#include "app/LanguageSheet.h"
#include "engine/Texture.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/PictureEncoder.h"
#include "services/TranslationManager.h"

namespace {

class LanguageSheetTest : public ::testing::Test {
protected:
    HeadlessPlatform platform;

    void SetUp() override { TranslationManager::ResetForTests(); }
    void TearDown() override { TranslationManager::ResetForTests(); }
};

// Whether the cell (from the top) holds any dark pixel: a label was drawn there.
bool HasInk(const Texture& pSheet, int pRow, int pLeft, int pWidth) {
    // Pixel rows count from the bottom while sheet rows count from the top. Row 0 therefore starts
    // at Height() - rowHeight, and the last of 20 rows starts at 0.
    const int bottom = pSheet.Height() - (pRow + 1) * LanguageSheet::rowHeight;
    for (int y = bottom; y < bottom + LanguageSheet::rowHeight; ++y) {
        for (int x = pLeft; x < pLeft + pWidth; ++x) {
            if (pSheet.GetPixel(x, y).r < 0.5f) return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(LanguageSheetTest, WritesOneRowOfLabelsPerLanguage) {
    // A language is chosen first so that the last check can tell whether writing the sheet put it
    // back.
    TranslationManager::Instance().SetLanguage("de", false);
    const auto file = platform.DataFolder() / "sheet.png";
    ASSERT_TRUE(LanguageSheet::WritePng(file));

    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto sheet = PictureEncoder::DecodePng(bytes);
    ASSERT_TRUE(sheet);
    // The size and the loops below rely on 20 languages, so a changed list stops the test here.
    ASSERT_EQ(AppSettings::availableLanguage.size(), 20u);
    EXPECT_EQ(sheet->Width(), LanguageSheet::codeWidth + 5 * LanguageSheet::cellWidth);
    EXPECT_EQ(sheet->Height(), 20 * LanguageSheet::rowHeight);
    for (int row = 0; row < 20; ++row) {
        EXPECT_TRUE(HasInk(*sheet, row, 0, LanguageSheet::codeWidth)) << "code of row " << row;
        for (int cell = 0; cell < 5; ++cell) {
            EXPECT_TRUE(HasInk(*sheet, row, LanguageSheet::codeWidth + cell * LanguageSheet::cellWidth, LanguageSheet::cellWidth))
                << "row " << row << ", cell " << cell;
        }
    }
    // The app's language is left as it was.
    EXPECT_EQ(TranslationManager::Instance().GetLanguageCode(), "de");
}
