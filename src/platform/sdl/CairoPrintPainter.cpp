/*
 * Paints print pages as cairo vectors, in layers: filled triangles, then squares, outlines and
 * texts, each over the one before. PaintPage maps page coordinates onto whatever context it is
 * given, so one painter serves both a PDF and the print dialog. WritePdf runs it at scale 1 for
 * each page and turns cairo's sticky error status into its result.
 */
#include "platform/sdl/CairoPrintPainter.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace {
// Neighbouring fills are stroked this much in their own colour so that no
// hairline of paper shows between them at the printer's anti-aliasing.
constexpr double kSeamCover = 0.35;
constexpr const char* kFace = "DejaVu Sans";
constexpr std::uint32_t kPaper = 0xFFFFFF;

void SetColor(cairo_t* pContext, const Color& pColor) { cairo_set_source_rgb(pContext, pColor.r, pColor.g, pColor.b); }

// The colour as the page's bytes show it.
std::uint32_t ColorKey(const Color& pColor) {
    // Clamps and rounds to the nearest byte: 0.5 becomes 128 and 0.999 becomes 255, so a nearly
    // white fill also counts as paper.
    const auto byte = [](float pValue) { return static_cast<std::uint32_t>(std::clamp(pValue, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(pColor.r) << 16 | byte(pColor.g) << 8 | byte(pColor.b);
}

void TracePath(cairo_t* pContext, Vector2 pA, Vector2 pB, Vector2 pC) {
    cairo_move_to(pContext, pA.x, pA.y);
    cairo_line_to(pContext, pB.x, pB.y);
    cairo_line_to(pContext, pC.x, pC.y);
    cairo_close_path(pContext);
}
}  // namespace

void CairoPrintPainter::PaintPage(cairo_t* pContext, const PrintDocument::Page& pPage, double pScale, double pLeft,
                                  double pTop) {
    // Saving and restoring keeps the page's transform and pen settings from leaking into the
    // caller's context.
    cairo_save(pContext);
    // Moving before scaling keeps the offset in the context's own units: with left 20 and scale
    // 0.5, x = 100 lands at 70.
    cairo_translate(pContext, pLeft, pTop);
    cairo_scale(pContext, pScale, pScale);
    PaintTriangles(pContext, pPage);
    PaintSquares(pContext, pPage);
    PaintOutlines(pContext, pPage);
    PaintTexts(pContext, pPage);
    cairo_restore(pContext);
}

void CairoPrintPainter::PaintTriangles(cairo_t* pContext, const PrintDocument::Page& pPage) {
    // The triangles of one colour are filled as one shape: no seam is left
    // inside it where the printer or a viewer anti-aliases shared edges.
    std::map<std::uint32_t, std::vector<const PrintDocument::Triangle*>> byColor;
    // Empty (white) triangles are the paper itself.
    for (const PrintDocument::Triangle& triangle : pPage.lstTriangles) {
        if (const std::uint32_t key = ColorKey(triangle.fill); key != kPaper) byColor[key].push_back(&triangle);
    }
    cairo_set_line_width(pContext, kSeamCover);
    cairo_set_line_join(pContext, CAIRO_LINE_JOIN_ROUND);
    // With the winding rule, triangles traced in the same direction stay filled where they
    // overlap; even-odd would leave holes there.
    cairo_set_fill_rule(pContext, CAIRO_FILL_RULE_WINDING);
    // Colours are painted in ascending key order, not in page order, which decides what lies on
    // top where different colours meet.
    for (const auto& [key, triangles] : byColor) {
        for (const PrintDocument::Triangle* triangle : triangles) TracePath(pContext, triangle->a, triangle->b, triangle->c);
        SetColor(pContext, triangles.front()->fill);
        // Preserving the path lets the stroke reuse it; the stroke then clears it, so the next
        // colour starts empty.
        cairo_fill_preserve(pContext);
        cairo_stroke(pContext);
    }
}

void CairoPrintPainter::PaintSquares(cairo_t* pContext, const PrintDocument::Page& pPage) {
    for (const PrintDocument::Square& square : pPage.lstSquares) {
        cairo_rectangle(pContext, square.topLeft.x, square.topLeft.y, square.side, square.side);
        SetColor(pContext, square.fill);
        cairo_fill_preserve(pContext);
        SetColor(pContext, pPage.ink);
        // Squares keep a thin border of 0.5 even when the page's outline width is zero or less.
        cairo_set_line_width(pContext, pPage.outlineWidth > 0 ? pPage.outlineWidth : 0.5);
        cairo_stroke(pContext);
    }
}

void CairoPrintPainter::PaintOutlines(cairo_t* pContext, const PrintDocument::Page& pPage) {
    if (pPage.lstOutlines.empty()) return;
    cairo_set_line_width(pContext, pPage.outlineWidth);
    cairo_set_line_join(pContext, CAIRO_LINE_JOIN_ROUND);
    SetColor(pContext, pPage.ink);
    for (const PrintDocument::Outline& outline : pPage.lstOutlines) TracePath(pContext, outline.a, outline.b, outline.c);
    cairo_stroke(pContext);
}

void CairoPrintPainter::PaintTexts(cairo_t* pContext, const PrintDocument::Page& pPage) {
    cairo_select_font_face(pContext, kFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    SetColor(pContext, pPage.ink);
    for (const PrintDocument::Text& text : pPage.lstTexts) {
        cairo_set_font_size(pContext, text.size);
        cairo_text_extents_t extents;
        cairo_text_extents(pContext, text.text.c_str(), &extents);
        // Centres the inked box, not the advance width. With width 10, x bearing 1 and centre 50,
        // the pen starts at 44 and the ink spans 45 to 55.
        cairo_move_to(pContext, text.centre.x - extents.width * 0.5 - extents.x_bearing,
                      text.centre.y - extents.height * 0.5 - extents.y_bearing);
        cairo_show_text(pContext, text.text.c_str());
    }
}

bool CairoPrintPainter::WritePdf(const PrintDocument& pDocument, const std::filesystem::path& pFile, std::string& pError) {
    cairo_surface_t* surface = cairo_pdf_surface_create(pFile.c_str(), pDocument.paper.width, pDocument.paper.height);
    // On failure cairo returns a surface in an error state rather than null, so it still has to be
    // destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        pError = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, pDocument.title.c_str());
    cairo_t* context = cairo_create(surface);
    for (const PrintDocument::Page& page : pDocument.lstPages) {
        PaintPage(context, page, 1.0, 0.0, 0.0);
        cairo_show_page(context);
    }
    // The context's status must be read before it is destroyed. Finishing the surface writes out
    // the rest of the PDF, so its own status is checked only after that.
    cairo_status_t status = cairo_status(context);
    cairo_destroy(context);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        pError = cairo_status_to_string(status);
        return false;
    }
    return true;
}
