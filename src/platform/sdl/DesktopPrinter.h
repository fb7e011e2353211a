#pragma once

#include <optional>

#include "engine/platform/IPrinter.h"

struct SDL_Window;
typedef struct _GObject GObject;
typedef struct _GtkPrintOperation GtkPrintOperation;
typedef struct _GtkPrintContext GtkPrintContext;
typedef struct _GtkWidget GtkWidget;

// Opens GTK's print dialog over the app's window, as a dialog of it, so that
// it never opens behind a full-screen app. The dialog runs while the app goes
// on drawing: Poll() lets GTK work a little every frame.
class DesktopPrinter : public IPrinter {
public:
    ~DesktopPrinter() override;

    // The window the dialog belongs to; without one it is only kept above the others.
    void Follow(SDL_Window* pWindow) { followed = pWindow; }

    // From LC_ALL, LC_PAPER or LANG, as the system's own programs read them.
    PaperSize Paper() const override;
    void Print(const PrintDocument& pDocument, Done pDone) override;
    bool IsBusy() const override { return operation != nullptr; }
    void Poll() override;

private:
    static void OnDrawPage(GtkPrintOperation* pOperation, GtkPrintContext* pContext, int pPage, void* pSelf);
    static void OnDone(GtkPrintOperation* pOperation, int pResult, void* pSelf);
    static int OnPreview(GtkPrintOperation* pOperation, void* pPreview, GtkPrintContext* pContext, void* pParent, void* pSelf);
    // Called as GTK builds the dialog, before it shows: the moment to tie it to the app's window.
    static GObject* OnCreateCustomWidget(GtkPrintOperation* pOperation, void* pSelf);
    static void OnDialogRealized(GtkWidget* pDialog, void* pSelf);
    void Finish(Outcome pOutcome);
    void DeliverReady();

    SDL_Window* followed = nullptr;
    PrintDocument document;
    GtkPrintOperation* operation = nullptr;
    // The dialog's preview ends the job too, as "applied", with nothing printed.
    bool previewed = false;
    Done pending;
    std::optional<Outcome> finished;
    Done finishedDone;
};
