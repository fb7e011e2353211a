/*
 * Runs poppler's tools through a shell pipe and turns what they give into numbers, pixels and
 * words that tests can compare. Size, page count and words are parsed from standard output with
 * regular expressions, while a rendered page goes through a temporary PPM file. Failures do not
 * throw: a failed command yields an empty string, which the callers turn into a zero or an empty
 * result.
 */
#include "PrintedPdf.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string Quoted(const fs::path& pPath) { return "'" + pPath.string() + "'"; }

// The ampersand comes last so that nothing is unescaped twice: "&amp;lt;" becomes "&lt;" and stays
// so. Searching on from at + 1 likewise skips the character just put in.
std::string Unescaped(std::string pText) {
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (std::size_t at = pText.find(entity); at != std::string::npos; at = pText.find(entity, at + 1)) {
            pText.replace(at, std::char_traits<char>::length(entity), plain);
        }
    }
    return pText;
}
}  // namespace

// Three bytes per pixel, row after row: in a picture 10 wide, pixel (2, 1) starts at byte (1 * 10
// + 2) * 3 = 36. There is no range check, so the caller keeps pX and pY inside the picture.
Color PrintedPdf::Pixels::At(int pX, int pY) const {
    const std::size_t at = (static_cast<std::size_t>(pY) * width + pX) * 3;
    return Color(rgb[at] / 255.0f, rgb[at + 1] / 255.0f, rgb[at + 2] / 255.0f, 1.0f);
}

std::string PrintedPdf::Run(const std::string& pCommand) {
    std::string output;
    FILE* pipe = popen((pCommand + " 2>/dev/null").c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer;
    for (std::size_t read; (read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), read);
    // Output of a command that ended with an error is dropped, so partial text is never parsed.
    return pclose(pipe) == 0 ? output : std::string();
}

// Naming a page range makes pdfinfo print a "Page N size" line, which PageSize looks for.
std::string PrintedPdf::Info(int pPage) const {
    return Run("pdfinfo -f " + std::to_string(pPage) + " -l " + std::to_string(pPage) + " " + Quoted(file));
}

int PrintedPdf::PageCount() const {
    std::smatch match;
    const std::string info = Info(1);
    return std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(match[1]) : 0;
}

std::pair<double, double> PrintedPdf::PageSize(int pPage) const {
    std::smatch match;
    const std::string info = Info(pPage);
    if (!std::regex_search(info, match, std::regex(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+) pts)"))) return {0, 0};
    return {std::stod(match[1]), std::stod(match[2])};
}

PrintedPdf::Pixels PrintedPdf::Render(int pPage, int pDotsPerInch) const {
    // The process id keeps test processes that run side by side from writing the same file.
    const fs::path stem = fs::temp_directory_path() / ("printed_" + std::to_string(::getpid()) + "_" + file.stem().string());
    const std::string page = std::to_string(pPage);
    Pixels pixels;
    if (Run("pdftoppm -r " + std::to_string(pDotsPerInch) + " -f " + page + " -l " + page + " -singlefile " + Quoted(file) + " " +
            Quoted(stem)).size() != 0) {
        return pixels;
    }
    const fs::path ppm = stem.string() + ".ppm";
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> pixels.width >> pixels.height >> maximum;
    // One whitespace byte separates the header from the binary pixels; left unread, it would shift
    // every colour by one byte.
    in.get();
    // If pdftoppm wrote no file, magic is still empty and the caller gets a picture of size zero.
    if (magic != "P6" || maximum != 255) return {};
    pixels.rgb.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 3);
    in.read(reinterpret_cast<char*>(pixels.rgb.data()), static_cast<std::streamsize>(pixels.rgb.size()));
    in.close();
    fs::remove(ppm);
    return pixels;
}

std::vector<PrintedPdf::Word> PrintedPdf::Words(int pPage) const {
    const std::string page = std::to_string(pPage);
    const std::string html = Run("pdftotext -bbox -f " + page + " -l " + page + " " + Quoted(file) + " -");
    std::vector<Word> words;
    // Text inside a word is escaped, so it holds no "<" and the match ends at the closing tag.
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        words.push_back({Unescaped(match[5]), std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4])});
    }
    return words;
}
