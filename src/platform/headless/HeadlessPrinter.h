#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/platform/IPrinter.h"

// Writes every job as a PDF file into the test's folder and remembers them,
// in order. Tests choose the paper and what the "dialog" answers.
class HeadlessPrinter : public IPrinter {
public:
    explicit HeadlessPrinter(std::filesystem::path pFolder) : folder(std::move(pFolder)) {}

    PaperSize Paper() const override { return paper; }
    void Print(const PrintDocument& pDocument, Done pDone) override;
    bool IsBusy() const override { return static_cast<bool>(pending); }
    void Poll() override;

    const std::filesystem::path& Folder() const { return folder; }

    PaperSize paper = PaperSize::A4();
    // What the next job ends in; Printed writes the file (Failed when it cannot).
    Outcome nextOutcome = Outcome::Printed;
    // Keeps the job open (a dialog the parent has not answered yet) while true.
    bool holdOutcome = false;
    std::vector<std::filesystem::path> lstPrinted;
    std::vector<PrintDocument> lstDocuments;

private:
    Outcome Write(const PrintDocument& pDocument);

    std::filesystem::path folder;
    Done pending;
    Outcome pendingOutcome = Outcome::Printed;
    std::optional<Outcome> refused;
    Done refusedDone;
};
