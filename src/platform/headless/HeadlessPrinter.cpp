/*
 * Prints by writing PDF files, but reports the outcome from Poll, so a callback does not run
 * inside Print. One job is pending at a time; a further one is refused and reported as failed,
 * even while holdOutcome keeps the pending report back.
 */
#include "platform/headless/HeadlessPrinter.h"

#include <system_error>

#include "engine/Log.h"
#include "platform/sdl/CairoPrintPainter.h"

void HeadlessPrinter::Print(const PrintDocument& pDocument, Done pDone) {
    if (pending) {
        refused = Outcome::Failed;
        refusedDone = std::move(pDone);
        return;
    }
    lstDocuments.push_back(pDocument);
    pendingOutcome = nextOutcome == Outcome::Printed ? Write(pDocument) : nextOutcome;
    pending = std::move(pDone);
}

IPrinter::Outcome HeadlessPrinter::Write(const PrintDocument& pDocument) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Numbered by successful writes: if the second of three jobs fails, the third becomes
    // Print_2.pdf.
    const std::filesystem::path file = folder / ("Print_" + std::to_string(lstPrinted.size() + 1) + ".pdf");
    std::string fault;
    if (!CairoPrintPainter::WritePdf(pDocument, file, fault)) {
        Log::Error("HeadlessPrinter: " + file.string() + " could not be written: " + fault);
        return Outcome::Failed;
    }
    Log::Info("HeadlessPrinter: printed into " + file.string());
    lstPrinted.push_back(file);
    return Outcome::Printed;
}

void HeadlessPrinter::Poll() {
    if (refused) {
        const Done done = std::move(refusedDone);
        refused.reset();
        if (done) done(Outcome::Failed);
    }
    if (!pending || holdOutcome) return;
    // Cleared before the call, so the callback can print again without being refused.
    const Done done = std::move(pending);
    pending = nullptr;
    done(pendingOutcome);
}
