#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Color.h"

// A PDF file read back with poppler's command-line tools: its pages' size,
// a page rendered to pixels, and the words with their boxes.
class PrintedPdf {
public:
    struct Word {
        std::string text;
        double left, top, right, bottom;  // points from the page's top-left corner
        double CentreX() const { return (left + right) * 0.5; }
        double CentreY() const { return (top + bottom) * 0.5; }
    };
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgb;  // rows from the top
        Color At(int pX, int pY) const;
    };

    explicit PrintedPdf(std::filesystem::path pFile) : file(std::move(pFile)) {}

    int PageCount() const;
    // Width and height of page pPage (1-based) in points, as pdfinfo reports them.
    std::pair<double, double> PageSize(int pPage) const;
    Pixels Render(int pPage, int pDotsPerInch) const;
    std::vector<Word> Words(int pPage) const;

    // The standard output of a command, or an empty string when it fails.
    static std::string Run(const std::string& pCommand);

private:
    std::string Info(int pPage) const;
    std::filesystem::path file;
};
