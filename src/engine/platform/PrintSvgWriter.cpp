/*
 * Builds one printed page as a single SVG string. Shapes are appended in paint order, since SVG
 * draws later elements over earlier ones: white sheet, coloured cells, swatches, outlines, then
 * text. Coordinates stay in the document's points, and the viewBox maps them onto a sheet measured
 * in millimetres.
 */
#include "engine/platform/PrintSvgWriter.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {
// Neighbouring fills are stroked this much in their own colour (see the PDF painter).
constexpr float kSeamCover = 0.35f;
const std::string kPaper = "#ffffff";

std::string Number(double pValue) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", pValue);
    return text;
}

std::string Points(Vector2 pA, Vector2 pB, Vector2 pC) {
    // The same list serves two syntaxes: the points of a polygon, and path data after "M", where
    // the second and third pairs count as lines.
    return Number(pA.x) + "," + Number(pA.y) + " " + Number(pB.x) + "," + Number(pB.y) + " " + Number(pC.x) + "," + Number(pC.y);
}

// Adding 0.5 before the cut rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Components
// outside 0..1 are clamped first, which keeps HexColor at two digits each.
int Byte(float pComponent) { return static_cast<int>(std::clamp(pComponent, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

std::string PrintSvgWriter::HexColor(const Color& pColor) {
    // Room for "#", six hex digits and the terminating null. Alpha is not written.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", Byte(pColor.r), Byte(pColor.g), Byte(pColor.b));
    return text;
}

std::string PrintSvgWriter::Escaped(const std::string& pText) {
    std::string escaped;
    // One pass over the source, so the "&" of an entity just written is not escaped again.
    for (char c : pText) {
        if (c == '&') escaped += "&amp;";
        else if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else if (c == '"') escaped += "&quot;";
        else escaped += c;
    }
    return escaped;
}

std::string PrintSvgWriter::PageSvg(const PrintDocument& pDocument, const PrintDocument::Page& pPage) {
    const double width = pDocument.paper.width;
    const double height = pDocument.paper.height;
    const std::string ink = HexColor(pPage.ink);
    // A4 becomes 210.00mm by 297.00mm with a viewBox of 595.28 by 841.89 points.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width / PaperSize::kPointsPerMillimetre) +
                      "mm\" height=\"" + Number(height / PaperSize::kPointsPerMillimetre) + "mm\" viewBox=\"0 0 " +
                      Number(width) + " " + Number(height) + "\">";
    svg += "<rect width=\"" + Number(width) + "\" height=\"" + Number(height) + "\" fill=\"#ffffff\"/>";
    // One shape per colour, so that no seam shows inside it; empty triangles are the paper.
    std::map<std::string, std::string> shapes;
    for (const PrintDocument::Triangle& triangle : pPage.lstTriangles) {
        const std::string fill = HexColor(triangle.fill);
        // The comparison uses rounded bytes, so a colour that is nearly white counts as paper too.
        if (fill != kPaper) shapes[fill] += "M" + Points(triangle.a, triangle.b, triangle.c) + "Z";
    }
    for (const auto& [fill, shape] : shapes) {
        svg += "<path class=\"cells\" d=\"" + shape + "\" fill=\"" + fill + "\" stroke=\"" + fill + "\" stroke-width=\"" +
               Number(kSeamCover) + "\" stroke-linejoin=\"round\"/>";
    }
    // Swatch borders are at least 0.5 points wide, even when the page's outline width is 0.
    for (const PrintDocument::Square& square : pPage.lstSquares) {
        svg += "<rect class=\"swatch\" x=\"" + Number(square.topLeft.x) + "\" y=\"" + Number(square.topLeft.y) + "\" width=\"" +
               Number(square.side) + "\" height=\"" + Number(square.side) + "\" fill=\"" + HexColor(square.fill) +
               "\" stroke=\"" + ink + "\" stroke-width=\"" + Number(std::max(pPage.outlineWidth, 0.5f)) + "\"/>";
    }
    for (const PrintDocument::Outline& outline : pPage.lstOutlines) {
        svg += "<polygon class=\"outline\" points=\"" + Points(outline.a, outline.b, outline.c) + "\" fill=\"none\" stroke=\"" +
               ink + "\" stroke-width=\"" + Number(pPage.outlineWidth) + "\" stroke-linejoin=\"round\"/>";
    }
    for (const PrintDocument::Text& text : pPage.lstTexts) {
        svg += "<text x=\"" + Number(text.centre.x) + "\" y=\"" + Number(text.centre.y) + "\" font-size=\"" + Number(text.size) +
               "\" font-family=\"DejaVu Sans, sans-serif\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"" + ink +
               "\">" + Escaped(text.text) + "</text>";
    }
    return svg + "</svg>";
}
