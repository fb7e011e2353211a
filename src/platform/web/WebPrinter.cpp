/*
 * Turns a document into HTML pages for the browser's print and holds the result back: Print stores
 * the outcome and the callback, and a later Poll delivers them.
 */
#include "platform/web/WebPrinter.h"

#include <cstdlib>

#include "engine/Log.h"
#include "engine/platform/PrintSvgWriter.h"
#include "platform/web/WebCalls.h"

PaperSize WebPrinter::Paper() const {
    char* language = tessary_language();
    const PaperSize paper = PaperSize::ForLocale(language ? language : "");
    std::free(language);
    return paper;
}

// A second job while one is pending fails at once and leaves the first untouched.
void WebPrinter::Print(const PrintDocument& pDocument, Done pDone) {
    if (pending) {
        if (pDone) pDone(Outcome::Failed);
        return;
    }
    std::string pages;
    for (const PrintDocument::Page& page : pDocument.lstPages) {
        pages += "<div class=\"tessary-print-page\">" + PrintSvgWriter::PageSvg(pDocument, page) + "</div>";
    }
    const PaperSize& paper = pDocument.paper;
    // A paper named "Letter" that is wider than high gives "letter landscape"; any other name
    // counts as A4.
    const std::string size = std::string(paper.name == "Letter" ? "letter" : "A4") + (paper.width > paper.height ? " landscape" : " portrait");
    const int handed = tessary_print_pages(pages.c_str(), pDocument.title.c_str(), size.c_str());
    if (!handed) Log::Error("WebPrinter: the browser offers no print here");
    outcome = handed ? Outcome::Opened : Outcome::NoPrinter;
    pending = std::move(pDone);
}

void WebPrinter::Poll() {
    if (!pending) return;
    const Done done = std::move(pending);
    // Emptied before the call, so that the callback can start the next print.
    pending = nullptr;
    done(outcome);
}
