/*
 * Runs the command-line render tool as a separate process and compares its exit status, its
 * messages and the pictures it writes with what the in-process renderer and decoder give. The
 * fixture class gives a test a fresh folder, builds a shell command that runs there, and captures
 * both output streams in files. Pictures are read back from that folder and decoded before pixels
 * are compared, or compared byte by byte when two runs must agree. The last tests call
 * PictureEncoder directly, for the row order of PNG files and for its faults.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/GridTextureRenderer.h"
#include "engine/Log.h"
#include "platform/sdl/PictureEncoder.h"

namespace fs = std::filesystem;

namespace {

// Absolute and from the source tree: the tool runs in a folder of its own, and
// the tests may run from any folder.
const fs::path Fixtures = fs::path(TESSARY_SOURCE_ASSETS).parent_path() / "tests" / "canvas" / "fixtures";

std::string ReadText(const fs::path& pPath) {
    // Binary mode leaves line ends as they are in the file. A file that cannot be opened gives an
    // empty string, not an error, so a missing output shows up in the comparison that follows.
    std::ifstream file(pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::uint8_t> ReadBytes(const fs::path& pPath) {
    std::ifstream file(pPath, std::ios::binary);
    // Stream iterators cannot convert to bytes, so the braces choose the vector's range
    // constructor and read to the end of the file. An unreadable file gives an empty vector.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Quoted(const std::string& pText) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes in a POSIX shell, so a quote closes the string,
    // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : pText) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string WhiteColours(int pCount) {
    // The first colour carries no bar, so the loop starts at 1: a count of 2 gives "1,1,1|1,1,1".
    // A count of 0 would still give one colour.
    std::string colours = "1,1,1";
    for (int i = 1; i < pCount; ++i) colours += "|1,1,1";
    return colours;
}

std::string RecordGridString(const std::string& pRecord) {
    // Cuts off the leading edit count: "4|2|1|..." becomes "2|1|...". With no bar at all, npos + 1
    // wraps to 0 and the whole text comes back.
    return pRecord.substr(pRecord.find('|') + 1);
}

int ChannelGap(const Color& pFirst, const Color& pSecond) {
    // Adding 0.5 before the cut to int rounds to the nearest of the 255 steps: a difference of
    // 0.02 is 5.1 steps and counts as 5. Alpha is left out of the result.
    const auto gap = [](float a, float b) { return static_cast<int>(std::abs(a - b) * 255.0f + 0.5f); };
    return std::max({gap(pFirst.r, pSecond.r), gap(pFirst.g, pSecond.g), gap(pFirst.b, pSecond.b)});
}

// Holds one temporary folder per test. A failed ASSERT only leaves the test body, so TearDown
// still removes the folder with all that the tool wrote.
class RenderTool : public ::testing::Test {
protected:
    struct Outcome {
        int status;
        std::string out;
        std::string err;
    };

    void SetUp() override {
        // The random suffix keeps test processes that run at the same time out of each other's
        // files.
        folder = fs::temp_directory_path() / ("tessary-render-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    Outcome Run(const std::vector<std::string>& pArguments, const std::string& pInput = "") {
        // Changing folder first makes relative names such as "out.png" land in the test's folder;
        // && keeps the tool from running elsewhere if that fails.
        std::string command = "cd " + Quoted(folder.string()) + " && " + Quoted(TESSARY_RENDER_TOOL);
        for (const auto& argument : pArguments) command += " " + Quoted(argument);
        // The temporary stream closes at the end of this statement, so the input is fully on disk
        // before the shell opens it. It is written even when empty, because the command always
        // redirects from it.
        std::ofstream(folder / "stdin", std::ios::binary) << pInput;
        command += " < " + Quoted((folder / "stdin").string()) + " > " + Quoted((folder / "stdout").string()) + " 2> " +
                   Quoted((folder / "stderr").string());
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so it has to be unpacked. A
        // command that did not exit normally gives -1, which none of the tests expects.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(folder / "stdout"), ReadText(folder / "stderr")};
    }

    // An absolute path, so that the test can open the same file from its own working folder.
    std::string Out(const char* pName) const { return (folder / pName).string(); }

    fs::path folder;
};

}  // namespace

TEST_F(RenderTool, RecordFileBecomesThePngTheRendererDraws) {
    const fs::path fixture = Fixtures / "colourful_16x15_record.txt";
    const Outcome outcome = Run({"--file", fixture.string(), "--height", "180", Out("drawing.png")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    const auto written = PictureEncoder::DecodePng(ReadBytes(Out("drawing.png")));
    const auto sprite = GridTextureRenderer::GetSprite(RecordGridString(ReadText(fixture)), 180);
    ASSERT_NE(written, nullptr);
    ASSERT_NE(sprite, nullptr);
    // 15 rows in 180 pixels make cells of 12 pixels, and 16 columns of 12 give the width of 192.
    ASSERT_EQ(written->Width(), 192);
    ASSERT_EQ(written->Height(), 180);
    // Decoded pixels are compared rather than file bytes, so the check does not depend on how the
    // PNG was compressed.
    EXPECT_EQ(std::vector<std::uint8_t>(written->Data(), written->Data() + written->SizeInBytes()),
              std::vector<std::uint8_t>(sprite->texture->Data(), sprite->texture->Data() + sprite->texture->SizeInBytes()));
}

TEST_F(RenderTool, RecordOnStandardInputAndBareGridStringArgumentDrawTheSame) {
    // The record is the grid string below with an edit count in front and a line end behind;
    // neither may change the picture.
    const std::string record = "4|2|1|1,1,1|1,0,0|1,1,1|0,0,1\n";
    ASSERT_EQ(Run({"-", Out("record.png")}, record).status, 0);
    ASSERT_EQ(Run({"--file", "-", Out("file.png")}, record).status, 0);
    ASSERT_EQ(Run({"2|1|1,1,1|1,0,0|1,1,1|0,0,1", Out("grid.png")}).status, 0);
    const auto expected = ReadBytes(Out("grid.png"));
    EXPECT_EQ(ReadBytes(Out("record.png")), expected);
    EXPECT_EQ(ReadBytes(Out("file.png")), expected);
    const auto picture = PictureEncoder::DecodePng(expected);
    ASSERT_NE(picture, nullptr);
    // Without --height, two columns by one row come out 360 wide, which is 180 pixels a cell. The
    // pixel checked next lies near the bottom-left corner, in the triangle of colour 1.
    EXPECT_EQ(picture->Width(), 360);
    EXPECT_TRUE(picture->GetPixel(10, 10).IsIdentical(Color::Red()));
}

TEST_F(RenderTool, ExtraColoursAndComponentsOutOfRangeDrawAsTheHomeRowShowsThem) {
    ASSERT_EQ(Run({"2|1|1,1,1|1,0,0|1,1,1|0,0,1", Out("exact.png")}).status, 0);
    const auto exact = ReadBytes(Out("exact.png"));
    // A 2 x 1 grid uses four colours, so a fifth is ignored in both forms. Components are clamped:
    // 7,-1,0 draws as 1,0,0 and 1,2,1 as 1,1,1. The last drawing ends in a bar with nothing after
    // it.
    for (const std::string drawing : {"2|1|1,1,1|1,0,0|1,1,1|0,0,1|0,1,0", "3|2|1|1,1,1|1,0,0|1,1,1|0,0,1|0,1,0",
                                      "2|1|1,1,1|7,-1,0|1,2,1|0,0,1", "0|2|1|1,1,1|1,0,0|1,1,1|0,0,1|"}) {
        const Outcome outcome = Run({drawing, Out("drawing.png")});
        ASSERT_EQ(outcome.status, 0) << drawing << ": " << outcome.err;
        EXPECT_EQ(ReadBytes(Out("drawing.png")), exact) << drawing;
    }
}

TEST_F(RenderTool, JpegKeepsTheColoursUpTheRightWay) {
    // The upper-case ending also checks that the output format is chosen without regard to case.
    const Outcome outcome = Run({"2|1|1,1,1|1,0,0|1,1,1|0,0,1", "--height", "64", "--quality", "95", Out("grid.JPG")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto picture = PictureEncoder::DecodeJpeg(ReadBytes(Out("grid.JPG")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 128);
    EXPECT_EQ(picture->Height(), 64);
    // The points lie 8 pixels in from a cell's corner, away from the edges where JPEG smears
    // colours, and the allowance of 8 steps takes up the remaining loss.
    EXPECT_LE(ChannelGap(picture->GetPixel(8, 8), Color::Red()), 8);     // bottom-left: triangle 1
    EXPECT_LE(ChannelGap(picture->GetPixel(56, 56), Color::White()), 8); // top-right of the left cell: triangle 0
    EXPECT_LE(ChannelGap(picture->GetPixel(72, 56), Color(0, 0, 1)), 8); // top of the right cell: triangle 3
}

TEST_F(RenderTool, InputThatIsNoDrawingEndsWithAnErrorAndNoPicture) {
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        int status;
        std::string message;
    };
    // Status 1 means that the drawing, the reading or the writing failed; status 2 means that the
    // command line itself was wrong. Messages are matched as parts of the error output. In the
    // last row 50 columns at the default 180 pixels make the 9000 in its message.
    const Case cases[] = {
        {{"2|1|1,1,1|1,x,0|1,1,1|1,1,1", "out.png"}, "", 1, "colour 1 \"1,x,0\" holds a component that is not a number"},
        {{"2|1|1,1,1|1,0,0", "out.png"}, "", 1, "grid string holds 2 colours, a 2x1 grid needs 4"},
        {{"x|2|1|1,1,1|1,0,0|1,1,1|1,1,1", "out.png"}, "", 1, "not a valid drawing record: the edit count \"x\" is not a number"},
        {{"-1|2|1|1,1,1|1,0,0|1,1,1|1,1,1", "out.png"}, "", 1, "not a valid drawing record"},
        {{"0|2|1|1,1,1|1,0,0", "out.png"}, "", 1, "not a valid drawing record: grid string holds 2 colours, a 2x1 grid needs 4"},
        // A record cut short is still a record, whatever its field count.
        {{"0|2|1|1,1,1|1,0,0|1,1,1", "out.png"}, "", 1, "not a valid drawing record: grid string holds 3 colours"},
        {{"-", "out.png"}, " \n", 1, "the drawing is empty"},
        {{"--file", "missing.txt", "out.png"}, "", 1, "cannot read missing.txt"},
        {{"2|1|1,1,1|1,0,0|1,1,1|1,1,1", "no-such-folder/out.png"}, "", 1, "cannot write"},
        {{"2|1|1,1,1|1,0,0|1,1,1|1,1,1", "out.bmp"}, "", 2, "must end in .png, .jpg or .jpeg"},
        {{"2|1|1,1,1|1,0,0|1,1,1|1,1,1", "--height", "0", "out.png"}, "", 2, "--height needs a whole number from 1 to 8192"},
        {{"2|1|1,1,1|1,0,0|1,1,1|1,1,1", "--quality", "101", "out.jpg"}, "", 2, "--quality needs"},
        {{"2|1|1,1,1|1,0,0|1,1,1|1,1,1", "out.png", "--height"}, "", 2, "--height needs"},
        {{"--size", "3", "out.png"}, "", 2, "unknown option --size"},
        {{"out.png"}, "", 2, "give a drawing and an output file"},
        {{"50|1|" + WhiteColours(100), "out.png"}, "", 1, "would be 9000 pixels wide"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.arguments, c.input);
        EXPECT_EQ(outcome.status, c.status) << c.arguments.front();
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.arguments.front() << " said: " << outcome.err;
        // These are the two valid names the table writes to in the test's folder; a failed run
        // must leave neither behind.
        EXPECT_FALSE(fs::exists(folder / "out.png") || fs::exists(folder / "out.jpg")) << c.arguments.front();
        EXPECT_FALSE(fs::exists(folder / "no-such-folder/out.png.part"));
    }
}

TEST_F(RenderTool, HelpExplainsBothInputForms) {
    const Outcome outcome = Run({"--help"});
    EXPECT_EQ(outcome.status, 0);
    // Help that was asked for is a success, so the text is expected on standard output and not
    // among the errors.
    EXPECT_NE(outcome.out.find("Usage: tessary-render"), std::string::npos);
    EXPECT_NE(outcome.out.find("A third field holding commas is a colour"), std::string::npos);
    EXPECT_NE(outcome.out.find("bare grid strings"), std::string::npos);
}

TEST(PictureEncoder, PngFilesHoldTheTopRowFirst) {
    const auto picture = PictureEncoder::DecodePng(ReadBytes(Fixtures / "red_top_blue_bottom.png"));
    ASSERT_NE(picture, nullptr);
    // GetPixel counts y from the bottom, so y = 1 is the top row here. A fixed file is needed for
    // this: if encoding and decoding both forgot to flip the rows, the round trip below would
    // still pass.
    EXPECT_TRUE(picture->GetPixel(0, 1).IsIdentical(Color::Red()));
    EXPECT_TRUE(picture->GetPixel(1, 0).IsIdentical(Color(0, 0, 1)));

    const auto again = PictureEncoder::DecodePng(PictureEncoder::EncodePng(*picture));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(again->Data(), again->Data() + again->SizeInBytes()),
              std::vector<std::uint8_t>(picture->Data(), picture->Data() + picture->SizeInBytes()));
}

TEST(PictureEncoder, FaultsAreLoggedAndGiveNothing) {
    // Has to exist before the first faulty call, because the count further down covers all six
    // calls and expects exactly one error from each.
    LogCapture log;
    const Texture empty(0, 0), picture(4, 4);
    EXPECT_TRUE(PictureEncoder::EncodePng(empty).empty());
    EXPECT_TRUE(PictureEncoder::EncodeJpeg(empty, 90).empty());
    EXPECT_TRUE(PictureEncoder::EncodeJpeg(picture, 0).empty());
    EXPECT_EQ(PictureEncoder::DecodePng({1, 2, 3}), nullptr);
    EXPECT_EQ(PictureEncoder::DecodeJpeg({0xFF, 0xD8, 0xFF}), nullptr);
    EXPECT_FALSE(PictureEncoder::WritePng(picture, "/no-such-folder/picture.png"));
    EXPECT_EQ(log.Count(LogLevel::Error), 6);
    EXPECT_TRUE(log.Contains("JPEG quality 0 is outside 1..100"));
    // The name in the message shows that the picture is first written under a .part name beside
    // its target.
    EXPECT_TRUE(log.Contains("cannot write /no-such-folder/picture.png.part"));
}
