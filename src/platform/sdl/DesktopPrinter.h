#pragma once

#include <optional>

#include "engine/platform/IPrinter.h"

typedef struct _GtkPrintOperation GtkPrintOperation;
typedef struct _GtkPrintContext GtkPrintContext;

// Opens GTK's print dialog beside the app's window. The dialog runs while the
// app goes on drawing: Poll() lets GTK work a little every frame.
class DesktopPrinter : public IPrinter {
public:
    ~DesktopPrinter() override;

    // From LC_ALL, LC_PAPER or LANG, as the system's own programs read them.
    PaperSize Paper() const override;
    void Print(const PrintDocument& pDocument, Done pDone) override;
    bool IsBusy() const override { return operation != nullptr; }
    void Poll() override;

private:
    static void OnDrawPage(GtkPrintOperation* pOperation, GtkPrintContext* pContext, int pPage, void* pSelf);
    static void OnDone(GtkPrintOperation* pOperation, int pResult, void* pSelf);
    static int OnPreview(GtkPrintOperation* pOperation, void* pPreview, GtkPrintContext* pContext, void* pParent, void* pSelf);
    void Finish(Outcome pOutcome);
    void DeliverReady();

    PrintDocument document;
    GtkPrintOperation* operation = nullptr;
    // The dialog's preview ends the job too, as "applied", with nothing printed.
    bool previewed = false;
    Done pending;
    std::optional<Outcome> finished;
    Done finishedDone;
};
