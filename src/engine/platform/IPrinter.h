#pragma once

#include <functional>

#include "engine/platform/PaperSize.h"
#include "engine/platform/PrintDocument.h"

// Hands pages to the system's printing: a print dialog, the browser's print,
// or a file in tests. The outcome arrives through Poll(), on the main thread.
class IPrinter {
public:
    // Opened: handed to a print dialog that tells nothing of how it ended (the browser's).
    enum class Outcome { Printed, Opened, Cancelled, NoPrinter, Failed };
    using Done = std::function<void(Outcome)>;

    virtual ~IPrinter() = default;

    // The paper the device's locale or settings ask for.
    virtual PaperSize Paper() const = 0;
    // Starts a job; pDone is called once, from Poll(). A second job while one
    // runs ends at once as Failed.
    virtual void Print(const PrintDocument& pDocument, Done pDone) = 0;
    virtual bool IsBusy() const = 0;
    // Lets a dialog run and delivers the outcome of a finished job.
    virtual void Poll() = 0;
};
