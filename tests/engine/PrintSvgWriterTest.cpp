/*
 * Builds a one-page print document by hand, turns it into SVG text, and checks that text with
 * plain searches and counted regex matches. No browser or XML parser takes part, so the
 * expectations fix the exact spelling: attribute order, two decimals, lower-case hex colours.
 */
#include "engine/platform/PrintSvgWriter.h"

#include <gtest/gtest.h>

#include <regex>

namespace {
std::size_t Count(const std::string& pText, const std::string& pPattern) {
    const std::regex pattern(pPattern);
    return static_cast<std::size_t>(std::distance(std::sregex_iterator(pText.begin(), pText.end(), pattern), std::sregex_iterator()));
}
}  // namespace

// The browser's page: the paper's size in millimetres over a viewBox in
// points, one shape per paint colour with a sub-path per triangle, nothing for
// empty triangles, and the texts escaped.
TEST(PrintSvgWriterTest, OneShapePerColourOnThePapersSize) {
    PrintDocument document;
    document.paper = PaperSize::Letter();
    PrintDocument::Page page;
    const Color red = Color::FromBytes(229, 57, 53), blue = Color::FromBytes(30, 136, 229);
    // Triangles 0 to 2 are red, 3 and 4 blue, and 5, which starts at x = 50, is white: three
    // colours that must give only two shapes.
    for (int i = 0; i < 6; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        page.lstTriangles.push_back({{x, 0}, {x + 10, 0}, {x, 10}, i < 3 ? red : i < 5 ? blue : Color::White()});
    }
    page.lstOutlines.push_back({{0, 0}, {10, 0}, {0, 10}});
    page.outlineWidth = 0.6f;
    page.lstSquares.push_back({{5, 5}, 20, blue});
    page.lstTexts.push_back({{50, 50}, 12, "1 <&> \"2\""});
    const std::string svg = PrintSvgWriter::PageSvg(document, page);

    EXPECT_NE(svg.find("width=\"215.90mm\" height=\"279.40mm\" viewBox=\"0 0 612.00 792.00\""), std::string::npos) << svg;
    EXPECT_EQ(Count(svg, "<path class=\"cells\""), 2u);
    // The quote right after the group makes the number exact: a fourth sub-path would break the
    // match.
    EXPECT_EQ(Count(svg, "<path class=\"cells\" d=\"(M[^Z]*Z){3}\" fill=\"#e53935\""), 1u) << svg;
    EXPECT_EQ(Count(svg, "<path class=\"cells\" d=\"(M[^Z]*Z){2}\" fill=\"#1e88e5\""), 1u) << svg;
    EXPECT_EQ(svg.find("d=\"M50.00"), std::string::npos) << "the empty triangle is the paper";
    EXPECT_EQ(Count(svg, "<polygon class=\"outline\""), 1u);
    EXPECT_EQ(Count(svg, "<rect class=\"swatch\" x=\"5.00\" y=\"5.00\" width=\"20.00\""), 1u);
    EXPECT_NE(svg.find(">1 &lt;&amp;&gt; &quot;2&quot;</text>"), std::string::npos) << svg;
    // 0.5 * 255 is 127.5 and must round up to 128, hex 80. The next line has channels outside 0 to
    // 1, which are clamped.
    EXPECT_EQ(PrintSvgWriter::HexColor(Color(1.0f, 0.5f, 0.0f, 1.0f)), "#ff8000");
    EXPECT_EQ(PrintSvgWriter::HexColor(Color(2.0f, -1.0f, 0.0f, 1.0f)), "#ff0000");
}
