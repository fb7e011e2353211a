#pragma once

#include "engine/platform/IPrinter.h"

// The browser's print: the pages go into the page as SVG pictures that only
// the printed copy shows, then window.print().
class WebPrinter : public IPrinter {
public:
    // From the browser's language and country ("en-US": Letter).
    PaperSize Paper() const override;
    void Print(const PrintDocument& pDocument, Done pDone) override;
    bool IsBusy() const override { return static_cast<bool>(pending); }
    void Poll() override;

private:
    Done pending;
    Outcome outcome = Outcome::Opened;
};
