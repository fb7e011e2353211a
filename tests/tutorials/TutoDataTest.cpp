/*
 * Checks the text form of tutorials, in which '|' separates the id, width, height and steps of a
 * line, and '/' separates a step's colour index from its triangle indices. The TutoDataTest cases
 * turn lines into objects and back, with LineError as the judge of whether a line is well formed.
 * The TutorialDataLoadingTest cases work one level up: a whole text is split into lines and the
 * malformed ones are dropped before TutoData sees them. Those that read stored data set up a
 * HeadlessPlatform first, because it supplies the data folder and the packaged resources.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialDataLoading.h"

namespace {

// Every shape of line the editor writes.
const char* const kWrittenLines[] = {
    "boat|8|6|2/10/11/12|5/20/21",
    "boat|8|6|2/10/11/12|5",
    "empty|12|10",
    "|8|6",
    "house|14|14|0",
    "sun|16|15|3/0/1/2|3/5|0/7",
};

}  // namespace

// LineError gives a value that tests false for a good line. The text must come back character for
// character, so a changed separator or field order shows up here.
TEST(TutoDataTest, EveryWrittenLineReadsBackIdentically) {
    for (const char* line : kWrittenLines) {
        EXPECT_FALSE(TutoData::LineError(line)) << line;
        EXPECT_EQ(TutoData(line).ToString(), line);
    }
}

TEST(TutoDataTest, ParsesTheFieldsOfALine) {
    const TutoData tuto("boat|8|6|2/10/11/12|5/20/21");
    EXPECT_EQ(tuto.id, "boat");
    EXPECT_EQ(tuto.largeur, 8);
    EXPECT_EQ(tuto.hauteur, 6);
    ASSERT_EQ(tuto.lstSteps.size(), 2u);
    EXPECT_EQ(tuto.lstSteps[0]->colorIndex, 2);
    EXPECT_EQ(tuto.lstSteps[0]->lstTriangleIndex, (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(tuto.lstSteps[1]->colorIndex, 5);
    // Blanks around a field are accepted: " 8 " still reads as 8.
    EXPECT_EQ(TutoData(" x | 8 | 6 ").largeur, 8);
}

// Without steps no third '|' is written, and a step without triangles is just its colour index.
TEST(TutoDataTest, NewRecordsWriteTheirDefaults) {
    EXPECT_EQ(TutoData().ToString(), "|0|0");
    EXPECT_EQ(TutoDataStep().ToString(), "0");
}

// Adding 4 to {4, 7} changes nothing, while 9 goes to the end. Removing 5, which is not listed, is
// harmless.
TEST(TutoDataTest, AddAndRemoveTriangleIndex) {
    TutoDataStep step("1/4/7");
    step.AddTriangleIndex(4);
    EXPECT_EQ(step.lstTriangleIndex, (std::vector<int32_t>{4, 7}));
    step.AddTriangleIndex(9);
    EXPECT_EQ(step.lstTriangleIndex, (std::vector<int32_t>{4, 7, 9}));
    step.RemoveTriangleIndex(5);
    EXPECT_EQ(step.lstTriangleIndex, (std::vector<int32_t>{4, 7, 9}));
    step.RemoveTriangleIndex(4);
    EXPECT_EQ(step.lstTriangleIndex, (std::vector<int32_t>{7, 9}));
}

// Parsing keeps repeats that AddTriangleIndex would refuse, and a removal takes out a single
// occurrence.
TEST(TutoDataTest, ParsedDuplicatesAreKeptAndRemovedOneAtATime) {
    TutoDataStep step("2/5/5");
    EXPECT_EQ(step.lstTriangleIndex, (std::vector<int32_t>{5, 5}));
    step.RemoveTriangleIndex(5);
    EXPECT_EQ(step.lstTriangleIndex, (std::vector<int32_t>{5}));
}

// Covers missing fields, text or fractions in place of whole numbers, empty steps or indices, and
// a height too large for 32 bits.
TEST(TutoDataTest, MalformedLinesAreRecognised) {
    const char* const malformed[] = {
        "", "boat", "boat|8", "boat|eight|6", "boat|8|6.5", "boat|8|6|", "boat|8|6|2//3",
        "boat|8|6|2/x", "boat|8|6|a/1", "boat|8|99999999999|1", "boat|8|6|2/10||3",
    };
    for (const char* line : malformed) EXPECT_TRUE(TutoData::LineError(line)) << line;
}

TEST(TutorialDataLoadingTest, SplitsEitherLineEndAndDropsEmptyLines) {
    const auto lines = TutorialDataLoading::SplitLines("a|8|6|1/2\r\n\r\nb|8|6\n\nc|12|10|0\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"a|8|6|1/2", "b|8|6", "c|12|10|0"}));
}

TEST(TutorialDataLoadingTest, MalformedLinesAreSkippedAndNamed) {
    LogCapture log;
    const auto lines = TutorialDataLoading::SplitLines("a|8|6|1/2\nbroken|8\nc|8|6|\nd|8|x\ne|8|6|1/2");
    EXPECT_EQ(lines, (std::vector<std::string>{"a|8|6|1/2", "e|8|6|1/2"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("line 2"));
    EXPECT_TRUE(log.Contains("broken|8"));
    EXPECT_TRUE(log.Contains("line 4"));
}

TEST(TutorialDataLoadingTest, AuthoringModeReadsTheWrittenFile) {
    HeadlessPlatform platform;
    TutorialDataLoading loading;
    loading.authoringMode = true;
    loading.dataFolder = platform.DataFolder();
    EXPECT_EQ(loading.GetWriteDataPath(), platform.DataFolder() / "Tutorials.txt");
    // Until the file exists, reading fails loudly instead of returning an empty list.
    EXPECT_THROW(loading.ReadData(), std::ios_base::failure);

    // The temporary stream closes at the end of this statement, so the text is on disk before
    // ReadData opens the file.
    std::ofstream(loading.GetWriteDataPath(), std::ios::binary) << "x|8|6|1/3\r\ny|12|10";
    EXPECT_EQ(loading.ReadData(), (std::vector<std::string>{"x|8|6|1/3", "y|12|10"}));
}

TEST(TutorialDataLoadingTest, InstalledModeReadsThePackagedResource) {
    HeadlessPlatform platform;
    TutorialDataLoading loading;
    EXPECT_EQ(loading.GetReadResourcePath(), "Tutorials");
    const auto packaged = PlatformServices::Current().resources->LoadText("Tutorials");
    ASSERT_TRUE(packaged);
    // A new loader is in installed mode by default, and its result is the packaged text passed
    // through the same splitting.
    EXPECT_EQ(loading.ReadData(), TutorialDataLoading::SplitLines(*packaged));
    EXPECT_FALSE(loading.ReadData().empty());
}

TEST(TutorialDataLoadingTest, EveryPackagedTutorialHasItsIcon) {
    HeadlessPlatform platform;
    for (const auto& line : TutorialDataLoading().ReadData()) {
        const TutoData tuto(line);
        // The tutorial's id doubles as the name of its picture.
        const auto icon = PlatformServices::Current().resources->LoadPicture(tuto.id);
        ASSERT_TRUE(icon) << tuto.id;
        EXPECT_EQ(icon->Height(), 256) << tuto.id;
    }
}

TEST(TutoDataTest, RandomLinesNeverBreakTheReaderAndValidOnesReadBackStably) {
    // Both separators appear twice to make them likelier, and the fixed seed below repeats the
    // same lines on each run.
    const std::string alphabet = "0123456789||//- x\r\n";
    std::mt19937 random(6);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    LogCapture quiet;
    int valid = 0;
    for (int i = 0; i < 5000; ++i) {
        std::string line;
        for (int n = length(random); n > 0; --n) line += alphabet[pick(random)];
        for (const auto& kept : TutorialDataLoading::SplitLines(line)) {
            ASSERT_FALSE(TutoData::LineError(kept)) << kept;
            const std::string written = TutoData(kept).ToString();
            // Compares two written forms, not the kept line, which may hold blanks or leading
            // zeros that writing drops.
            EXPECT_EQ(TutoData(written).ToString(), written) << kept;
            ++valid;
        }
        // The constructor must also survive lines that LineError rejects.
        TutoData parsedAnyway(line);
        (void)parsedAnyway;
    }
    // Without this, a run in which no line was valid would pass having checked nothing.
    EXPECT_GT(valid, 0);
}
