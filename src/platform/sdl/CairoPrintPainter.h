#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/PrintDocument.h"

typedef struct _cairo cairo_t;

// Draws print pages with cairo: on a PDF file, or on the print dialog's
// context, as vectors in both.
class CairoPrintPainter {
public:
    // pPage in its points, scaled by pScale and moved by (pLeft, pTop) on the context.
    static void PaintPage(cairo_t* pContext, const PrintDocument::Page& pPage, double pScale, double pLeft, double pTop);
    // Every page at the document's paper size; false with pError on failure.
    static bool WritePdf(const PrintDocument& pDocument, const std::filesystem::path& pFile, std::string& pError);

private:
    static void PaintTriangles(cairo_t* pContext, const PrintDocument::Page& pPage);
    static void PaintSquares(cairo_t* pContext, const PrintDocument::Page& pPage);
    static void PaintOutlines(cairo_t* pContext, const PrintDocument::Page& pPage);
    static void PaintTexts(cairo_t* pContext, const PrintDocument::Page& pPage);
};
