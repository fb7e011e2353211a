// Sets the parents' guide, kept as text in assets/guide, as an A4 PDF with
// cairo and Pango. One block a line: "# " the title, "## " a heading, "- " a
// list item, any other line a paragraph; blank lines are skipped. With a third
// name it also writes the same guide as an HTML page, for the browsers that
// show no PDF inside the app (phones).
//
//   tessary-parent-guide assets/guide/ParentGuide_EN.txt out/ParentGuide_EN.pdf [out/ParentGuide_EN.html]

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 64.0;
// In points, like the page size: 595 - 2 * 64 = 467.
constexpr double kTextWidth = kPageWidth - 2 * kMargin;

enum class Kind { Title, Heading, Item, Paragraph };

struct Block {
    Kind kind;
    std::string text;
};

std::vector<Block> ReadBlocks(std::istream& pIn) {
    std::vector<Block> blocks;
    std::string line;
    while (std::getline(pIn, line)) {
        // getline removes only the line feed. Without this, a blank line in a CRLF file would hold
        // "\r" and become a paragraph.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // rfind with position 0 matches only at the start of the line. The space is part of the
        // mark, so "#Title" stays a paragraph, and no line can match both "## " and "# ".
        if (line.rfind("## ", 0) == 0) blocks.push_back({Kind::Heading, line.substr(3)});
        else if (line.rfind("# ", 0) == 0) blocks.push_back({Kind::Title, line.substr(2)});
        else if (line.rfind("- ", 0) == 0) blocks.push_back({Kind::Item, line.substr(2)});
        else blocks.push_back({Kind::Paragraph, line});
    }
    return blocks;
}

// Colours run from 0 to 1, as cairo takes them; indent and spaceBefore are in points. font is a
// Pango description and points to a string literal, so nothing has to free it.
struct Style {
    const char* font;
    double red, green, blue;
    double indent;
    double spaceBefore;
};

Style StyleOf(Kind pKind) {
    switch (pKind) {
    case Kind::Title: return {"Comfortaa Bold 24", 0.36, 0.25, 0.60, 0, 0};
    case Kind::Heading: return {"Comfortaa Bold 15", 0.24, 0.49, 1.0, 0, 18};
    case Kind::Item: return {"DejaVu Sans 10.5", 0.17, 0.20, 0.27, 18, 4};
    case Kind::Paragraph: break;
    }
    return {"DejaVu Sans 10.5", 0.17, 0.20, 0.27, 0, 8};
}

// Lays out and draws the blocks, starting a page whenever the next block
// would run past the bottom margin.
void Draw(cairo_t* pCairo, const std::vector<Block>& pBlocks) {
    // The top edge of the next block, measured down from the top of the page.
    double y = kMargin;
    for (const Block& block : pBlocks) {
        const Style style = StyleOf(block.kind);
        PangoLayout* layout = pango_cairo_create_layout(pCairo);
        PangoFontDescription* font = pango_font_description_from_string(style.font);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        // Pango measures in units of 1/PANGO_SCALE. The indent comes off the width so that items
        // end at the same right margin: 467 - 18 = 449 points.
        pango_layout_set_width(layout, static_cast<int>((kTextWidth - style.indent) * PANGO_SCALE));
        // Breaks inside a word when the word alone is wider than the line.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_spacing(layout, 3 * PANGO_SCALE);
        pango_layout_set_text(layout, block.text.c_str(), -1);
        int width = 0;
        int height = 0;
        // The height depends on the font, width, wrapping, spacing and text, so it is asked for
        // after all of them are set.
        pango_layout_get_size(layout, &width, &height);
        const double blockHeight = static_cast<double>(height) / PANGO_SCALE;
        y += style.spaceBefore;
        // A heading keeps a few lines of its text with it.
        const double keep = block.kind == Kind::Heading ? 60.0 : 0.0;
        // The limit is 842 - 64 = 778, so a heading 20 high moves to a new page once its top is
        // below 698. The second test is false for a block already at the top of a page, which
        // would otherwise leave an empty page behind. After a break the space before the block is
        // dropped.
        if (y + blockHeight + keep > kPageHeight - kMargin && y > kMargin + style.spaceBefore) {
            cairo_show_page(pCairo);
            y = kMargin;
        }
        cairo_set_source_rgb(pCairo, style.red, style.green, style.blue);
        if (block.kind == Kind::Item) {
            // The move_to for the previous block's text leaves a current point, and cairo_arc
            // would join it to the dot with a line.
            cairo_new_sub_path(pCairo);
            // The dot sits inside the 18-point indent: its centre is at 71, its right edge at
            // 73.6, and the text starts at 82.
            cairo_arc(pCairo, kMargin + 7, y + 8, 2.6, 0, 6.2832);
            cairo_fill(pCairo);
        }
        cairo_move_to(pCairo, kMargin + style.indent, y);
        pango_cairo_show_layout(pCairo, layout);
        y += blockHeight;
        if (block.kind == Kind::Title) y += 10;
        g_object_unref(layout);
    }
}
// Works byte by byte, which is fine for UTF-8 because the bytes of longer characters never equal
// these four. Each input character is replaced once, so an ampersand that was just written is not
// escaped again.
std::string Escaped(const std::string& pText) {
    std::string out;
    for (const char c : pText) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The PDF's colours and fonts; the text reflows to the screen's width.
bool WriteHtml(const std::vector<Block>& pBlocks, const char* pFile) {
    std::ofstream out(pFile, std::ios::binary);
    out << "<!doctype html>\n<html><head><meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<style>\n"
           "body { margin: 0 auto; max-width: 46em; padding: 1.5em 1.5em 3em; background: #fff; color: #2b3345;"
           " font: 17px/1.5 \"DejaVu Sans\", sans-serif; }\n"
           "h1 { color: #5c4099; font: bold 1.9em/1.2 Comfortaa, sans-serif; }\n"
           "h2 { color: #3d7dff; font: bold 1.25em/1.3 Comfortaa, sans-serif; margin-top: 1.4em; }\n"
           "li { margin: 0.3em 0; }\n</style></head><body>\n";
    bool inList = false;
    for (const Block& block : pBlocks) {
        // Writes a tag only where a run of items starts or ends: item, item, paragraph gives <ul>
        // before the first item and </ul> before the paragraph.
        if (inList != (block.kind == Kind::Item)) out << (inList ? "</ul>\n" : "<ul>\n");
        inList = block.kind == Kind::Item;
        const char* tag = block.kind == Kind::Title ? "h1" : block.kind == Kind::Heading ? "h2" : inList ? "li" : "p";
        out << "<" << tag << ">" << Escaped(block.text) << "</" << tag << ">\n";
    }
    // A guide that ends with an item has no later block to close its list.
    if (inList) out << "</ul>\n";
    out << "</body></html>\n";
    return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: tessary-parent-guide GUIDE.txt OUTPUT.pdf [OUTPUT.html]\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "tessary-parent-guide: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::vector<Block> blocks = ReadBlocks(in);
    // The PDF title below takes blocks.front(), which needs at least one block.
    if (blocks.empty()) {
        std::cerr << "tessary-parent-guide: " << argv[1] << " holds no text\n";
        return 1;
    }
    // On failure cairo returns a surface in an error state, not null. Later calls on it do
    // nothing, and the error is picked up by the status check at the end.
    cairo_surface_t* surface = cairo_pdf_surface_create(argv[2], kPageWidth, kPageHeight);
    // Viewers name the document after it.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, blocks.front().text.c_str());
    cairo_t* cairo = cairo_create(surface);
    Draw(cairo, blocks);
    cairo_destroy(cairo);
    // Finishing writes out the last page, for which Draw calls no cairo_show_page, and the rest of
    // the file. The status is read after this, to include those writes, and before the surface is
    // destroyed.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::cerr << "tessary-parent-guide: cannot write " << argv[2] << ": " << cairo_status_to_string(status) << "\n";
        return 1;
    }
    if (argc == 4 && !WriteHtml(blocks, argv[3])) {
        std::cerr << "tessary-parent-guide: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
