// tessary-render: a saved drawing or a grid string as a PNG or JPEG picture,
// drawn by the same rasteriser as the home thumbnails and the export.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/GridString.h"
#include "canvas/GridTextureRenderer.h"
#include "engine/Strings.h"
#include "library/DrawingRecord.h"
#include "platform/sdl/PictureEncoder.h"

namespace {

// Renders one drawing to one picture file in a single pass. Run turns the arguments into Options,
// then Render checks the output name, reads the text, parses it into a grid, draws the grid and
// encodes the picture. Functions that return an optional Fault use an empty one for success; the
// first fault stops the chain, and Run prints its message and returns its status. Results pass
// through out-parameters and return values, so there is no shared state.
constexpr int ExitWritten = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

constexpr const char* UsageText = R"(Usage: tessary-render [options] DRAWING OUTPUT
       tessary-render [options] --file FILE OUTPUT

Renders a drawing as a picture, pixel for pixel as the home screen's
thumbnails and the picture export show it.

DRAWING is a saved drawing record or a bare grid string:
  grid string  COLUMNS|ROWS|r,g,b|r,g,b|...
  record       EDITS|COLUMNS|ROWS|r,g,b|r,g,b|...  the edit count, then the
               grid string
A third field holding commas is a colour, so the drawing is a grid string;
otherwise it is a record. There is one colour (red, green and blue, "." as
the decimal point) per triangle, in triangle index order, read as the home
screen reads them: components outside 0 to 1 are taken as 0 or 1, and
colours past the last triangle are ignored. Free drawings saved by older
versions of the app are bare grid strings and are read as such. Give "-" to
read the drawing from standard input. Spaces and line ends around it are
ignored.

OUTPUT ends in .png, .jpg or .jpeg.

Options:
  --file FILE    read the drawing from FILE ("-" for standard input)
  --height N     picture height in pixels, 1..8192 (default 180, the home
                 thumbnail; the picture export uses 2048); the width follows
                 from the grid's shape
  --quality Q    JPEG quality, 1..100 (default 90)
  --help         show this text

Example: the exported picture of a one-row drawing of two cells, edited once
  tessary-render --height 2048 "1|2|1|1,1,1|1,0,0|1,1,1|1,1,1" drawing.jpg

Exit status: 0 when the picture is written, 1 when the drawing is not valid
or cannot be read or the picture cannot be written, 2 for wrong usage.
)";

enum class PictureKind { Png, Jpeg };

// Unless help is set, a successful ReadArguments leaves exactly one of drawing and file filled,
// and ReadDrawingText relies on that.
struct Options {
    std::optional<std::string> drawing;
    std::optional<std::string> file;
    std::string output;
    int height = 180;
    int quality = PictureEncoder::DefaultJpegQuality;
    bool help = false;
};

// A fault, with the exit status it ends the tool with.
struct Fault {
    int status;
    std::string message;
};

// Accepts the text only if all of it is one number that fits an int. "180px" fails because parsing
// stops at the "p", and "+5" or " 5" fails because from_chars takes neither a plus sign nor
// leading spaces. pValue may be changed even when the result is false: "180px" leaves 180 in it.
bool ReadWholeNumber(std::string_view pText, int& pValue) {
    const char* end = pText.data() + pText.size();
    const auto [stop, fault] = std::from_chars(pText.data(), end, pValue);
    return !pText.empty() && fault == std::errc() && stop == end;
}

// A null pValue means the option was the last argument. The number is stored before its range is
// checked, so "--quality 101" leaves 101 in pTarget along with the fault; the options must not be
// used after one.
std::optional<Fault> ReadNumberOption(std::string_view pName, const char* pValue, int pLowest, int pHighest, int& pTarget) {
    // The null test comes first because a string_view cannot be built from a null pointer.
    if (pValue != nullptr && ReadWholeNumber(pValue, pTarget) && pTarget >= pLowest && pTarget <= pHighest) {
        return std::nullopt;
    }
    return Fault{ExitUsage, std::string(pName) + " needs a whole number from " + std::to_string(pLowest) + " to " +
                                std::to_string(pHighest)};
}

std::optional<Fault> ReadOption(std::string_view pName, const char* pValue, Options& pOptions) {
    if (pName == "--height") {
        return ReadNumberOption(pName, pValue, 1, GridTextureRenderer::MaxPictureSide, pOptions.height);
    }
    if (pName == "--quality") return ReadNumberOption(pName, pValue, 1, 100, pOptions.quality);
    // ReadArguments passes only three names, so what reaches this line is --file.
    if (pValue == nullptr) return Fault{ExitUsage, "--file needs a file name"};
    pOptions.file = pValue;
    return std::nullopt;
}

// Options and plain arguments may come in any order, and a repeated option overwrites the earlier
// value.
std::optional<Fault> ReadArguments(int pArgc, char** pArgv, Options& pOptions) {
    std::vector<std::string> positional;
    for (int i = 1; i < pArgc; ++i) {
        const std::string_view argument = pArgv[i];
        if (argument == "--help") {
            pOptions.help = true;
        } else if (argument == "--height" || argument == "--quality" || argument == "--file") {
            // Takes the next argument whatever it looks like, so "--file --help" names a file
            // called "--help".
            const char* value = i + 1 < pArgc ? pArgv[++i] : nullptr;
            if (auto fault = ReadOption(argument, value, pOptions)) return fault;
        } else if (argument.starts_with("--")) {
            return Fault{ExitUsage, "unknown option " + std::string(argument)};
        } else {
            // A lone "-" lands here too, since it does not start with "--".
            positional.emplace_back(argument);
        }
    }
    // Help is honoured without a drawing or output, but only after the loop, so a malformed option
    // elsewhere on the line is still a fault.
    if (pOptions.help) return std::nullopt;
    const std::size_t wanted = pOptions.file ? 1 : 2;
    if (positional.size() != wanted) {
        return Fault{ExitUsage, pOptions.file ? "give the output file after --file FILE" : "give a drawing and an output file"};
    }
    // With --file the single plain argument is the output, and back() finds it in both cases.
    if (!pOptions.file) pOptions.drawing = positional.front();
    pOptions.output = positional.back();
    return std::nullopt;
}

// Compares in lower case, so "A.JPG" is a JPEG. A file named just ".png" has no extension for
// std::filesystem and gives no kind.
std::optional<PictureKind> KindOf(const std::string& pOutput) {
    std::string extension = std::filesystem::path(pOutput).extension().string();
    // tolower is undefined for negative values other than EOF, hence the unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char pChar) { return static_cast<char>(std::tolower(pChar)); });
    if (extension == ".png") return PictureKind::Png;
    if (extension == ".jpg" || extension == ".jpeg") return PictureKind::Jpeg;
    return std::nullopt;
}

// Gives nothing only when a file cannot be opened. An empty file or empty standard input gives an
// empty string, which ReadDrawing turns down.
std::optional<std::string> ReadSource(const std::string& pSource) {
    if (pSource == "-") return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    std::ifstream file(pSource, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::optional<Fault> ReadDrawingText(const Options& pOptions, std::string& pText) {
    const std::string source = pOptions.file ? *pOptions.file : *pOptions.drawing;
    // Only a plain argument other than "-" is the drawing itself; a --file value is always a
    // source to read.
    if (!pOptions.file && source != "-") {
        pText = source;
        return std::nullopt;
    }
    const auto text = ReadSource(source);
    if (!text) return Fault{ExitFailed, "cannot read " + source};
    pText = *text;
    return std::nullopt;
}

// The third field tells the forms apart: a grid string's is its first colour
// "r,g,b", a record's is the row count. Both are then read as the home row
// reads them, so the tool draws what the app shows.
bool IsBareGridString(std::string_view pDrawing) {
    // "1|2|1|1,1,1|..." has "1" as its third field, so it is a record; "2|1|1,1,1|..." has
    // "1,1,1", so it is a grid string. Text with fewer than two bars counts as a record and gets
    // the record's error message.
    std::string_view rest = pDrawing;
    for (int skipped = 0; skipped < 2; ++skipped) {
        const auto bar = rest.find('|');
        if (bar == std::string_view::npos) return false;
        rest = rest.substr(bar + 1);
    }
    // When no further bar follows, find returns npos and substr takes all that is left.
    return rest.substr(0, rest.find('|')).find(',') != std::string_view::npos;
}

// pGrid is assigned only on success.
std::optional<Fault> ReadDrawing(std::string_view pDrawing, GridString& pGrid) {
    if (pDrawing.empty()) return Fault{ExitFailed, "the drawing is empty"};
    const bool isRecord = !IsBareGridString(pDrawing);
    if (isRecord) {
        // The record is checked as a whole before its grid part is taken from it below.
        if (const auto fault = DrawingRecord::Fault(pDrawing)) return Fault{ExitFailed, "not a valid drawing record: " + *fault};
    }
    std::string error;
    const auto grid = GridString::Read(isRecord ? DrawingRecord::GridStringOf(pDrawing) : pDrawing, error);
    if (!grid) return Fault{ExitFailed, "not a valid grid string: " + error};
    pGrid = *grid;
    return std::nullopt;
}

// The quality applies to JPEG only; a PNG ignores it.
std::optional<Fault> WritePicture(const Texture& pPicture, const Options& pOptions, PictureKind pKind) {
    const bool written = pKind == PictureKind::Png ? PictureEncoder::WritePng(pPicture, pOptions.output)
                                                   : PictureEncoder::WriteJpeg(pPicture, pOptions.output, pOptions.quality);
    if (!written) return Fault{ExitFailed, "cannot write " + pOptions.output};
    return std::nullopt;
}

std::optional<Fault> Render(const Options& pOptions) {
    // Checked first, so a wrong output name is reported before standard input is read or anything
    // is drawn.
    const auto kind = KindOf(pOptions.output);
    if (!kind) return Fault{ExitUsage, "the output file " + pOptions.output + " must end in .png, .jpg or .jpeg"};
    std::string text;
    if (auto fault = ReadDrawingText(pOptions, text)) return fault;
    GridString grid;
    // Trimming comes before the empty test in ReadDrawing, so input of nothing but spaces and line
    // ends is reported as empty.
    if (auto fault = ReadDrawing(Strings::Trim(text), grid)) return fault;
    std::string error;
    const auto picture = GridTextureRenderer::CreateTexture(grid, pOptions.height, error);
    if (!picture) return Fault{ExitFailed, "no picture: " + error};
    return WritePicture(*picture, pOptions, *kind);
}

int Run(int pArgc, char** pArgv) {
    Options options;
    auto fault = ReadArguments(pArgc, pArgv, options);
    // A fault in the arguments wins over --help.
    if (!fault && options.help) {
        std::cout << UsageText;
        return ExitWritten;
    }
    if (!fault) fault = Render(options);
    if (!fault) return ExitWritten;
    std::cerr << "tessary-render: " << fault->message << "\n";
    // The hint is left out for a bad drawing or a failed write, where the usage text would not
    // help.
    if (fault->status == ExitUsage) std::cerr << "Try tessary-render --help\n";
    return fault->status;
}

}  // namespace

int main(int pArgc, char** pArgv) {
    return Run(pArgc, pArgv);
}
