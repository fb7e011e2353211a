/*
 * Prints a document through GTK's asynchronous print dialog, one operation at a time. Print sets
 * up the operation and its signals, and Poll turns the GTK main loop so that the dialog lives and
 * pages get drawn. The end of a job reaches OnDone, and Finish releases the operation and parks
 * the outcome. DeliverReady, called from Poll, then hands that outcome to the caller's callback,
 * so Print itself does not call it.
 */
#include "platform/sdl/DesktopPrinter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

#include "engine/Log.h"
#include "platform/sdl/CairoPrintPainter.h"
#include "platform/sdl/DesktopWebViews.h"

namespace {
// Caps the events handled in one Poll, so a busy GTK loop cannot hold up the caller.
constexpr int kMostIterationsPerPoll = 64;

std::string LocaleSetting() {
    // The first variable that is set and not empty wins: with LC_ALL empty and LC_PAPER=en_US, the
    // answer is en_US.
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

GtkPageSetup* PageSetupFor(const PaperSize& pPaper) {
    GtkPageSetup* setup = gtk_page_setup_new();
    // Any name other than Letter is treated as A4.
    GtkPaperSize* paper = gtk_paper_size_new(pPaper.name == "Letter" ? GTK_PAPER_NAME_LETTER : GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size(setup, paper);
    gtk_paper_size_free(paper);
    gtk_page_setup_set_orientation(setup, pPaper.width > pPaper.height ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
    return setup;
}
}  // namespace

DesktopPrinter::~DesktopPrinter() {
    // An operation still open loses its handlers first, so GTK cannot call into a destroyed
    // printer; the waiting callback is dropped uncalled.
    if (!operation) return;
    g_signal_handlers_disconnect_by_data(operation, this);
    g_object_unref(operation);
}

PaperSize DesktopPrinter::Paper() const { return PaperSize::ForLocale(LocaleSetting()); }

void DesktopPrinter::Print(const PrintDocument& pDocument, Done pDone) {
    if (operation || finished) {
        Log::Warning("DesktopPrinter: a print job is already open");
        finished = Outcome::Failed;
        finishedDone = std::move(pDone);
        return;
    }
    if (!DesktopWebViews::GtkReady()) {
        Log::Warning("DesktopPrinter: the print dialog needs GTK, which cannot start here");
        finished = Outcome::NoPrinter;
        finishedDone = std::move(pDone);
        return;
    }
    // Copied because pages are drawn from later main loop turns, after the caller's document may
    // be gone.
    document = pDocument;
    pending = std::move(pDone);
    operation = gtk_print_operation_new();
    gtk_print_operation_set_job_name(operation, document.title.c_str());
    gtk_print_operation_set_n_pages(operation, static_cast<int>(document.lstPages.size()));
    GtkPageSetup* setup = PageSetupFor(document.paper);
    gtk_print_operation_set_default_page_setup(operation, setup);
    g_object_unref(setup);
    // The pages carry their own margins, measured from the paper's edge.
    gtk_print_operation_set_use_full_page(operation, TRUE);
    gtk_print_operation_set_embed_page_setup(operation, TRUE);
    gtk_print_operation_set_allow_async(operation, TRUE);
    g_signal_connect(operation, "draw-page", G_CALLBACK(OnDrawPage), this);
    g_signal_connect(operation, "done", G_CALLBACK(OnDone), this);
    g_signal_connect(operation, "preview", G_CALLBACK(OnPreview), this);
    g_signal_connect(operation, "create-custom-widget", G_CALLBACK(OnCreateCustomWidget), this);
    previewed = false;
    GError* error = nullptr;
    const GtkPrintOperationResult result =
        gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, nullptr, &error);
    // The dialog is open; the done signal will arrive during a later Poll.
    if (result == GTK_PRINT_OPERATION_RESULT_IN_PROGRESS) return;
    if (error) {
        Log::Error(std::string("DesktopPrinter: ") + error->message);
        g_error_free(error);
    }
    // A synchronous end has already called "done" on some GTK versions.
    if (operation) OnDone(operation, result, this);
}

void DesktopPrinter::OnDrawPage(GtkPrintOperation*, GtkPrintContext* pContext, int pPage, void* pSelf) {
    auto* self = static_cast<DesktopPrinter*>(pSelf);
    if (pPage < 0 || pPage >= static_cast<int>(self->document.lstPages.size())) return;
    // The parent may have chosen another paper in the dialog: fit and centre on it.
    const double width = gtk_print_context_get_width(pContext);
    const double height = gtk_print_context_get_height(pContext);
    const PaperSize& paper = self->document.paper;
    // The smaller ratio fits the whole page. A 595 x 842 page on 612 x 792 paper gets min(1.029,
    // 0.941) = 0.941, with about 26 left on each side and none at top or bottom.
    const double scale = std::min(width / paper.width, height / paper.height);
    CairoPrintPainter::PaintPage(gtk_print_context_get_cairo_context(pContext), self->document.lstPages[pPage], scale,
                                 (width - paper.width * scale) * 0.5, (height - paper.height * scale) * 0.5);
}

void DesktopPrinter::OnDone(GtkPrintOperation* pOperation, int pResult, void* pSelf) {
    auto* self = static_cast<DesktopPrinter*>(pSelf);
    // A signal from an operation that Finish has already let go is ignored.
    if (pOperation != self->operation) return;
    Outcome outcome = Outcome::Failed;
    // GTK reports a preview as applied too, so the flag from OnPreview tells an opened job from a
    // printed one.
    if (pResult == GTK_PRINT_OPERATION_RESULT_APPLY) outcome = self->previewed ? Outcome::Opened : Outcome::Printed;
    if (pResult == GTK_PRINT_OPERATION_RESULT_CANCEL) outcome = Outcome::Cancelled;
    if (pResult == GTK_PRINT_OPERATION_RESULT_ERROR) {
        GError* error = nullptr;
        gtk_print_operation_get_error(pOperation, &error);
        if (error) {
            Log::Error(std::string("DesktopPrinter: ") + error->message);
            g_error_free(error);
        }
    }
    self->Finish(outcome);
}

int DesktopPrinter::OnPreview(GtkPrintOperation*, void*, GtkPrintContext*, void*, void* pSelf) {
    static_cast<DesktopPrinter*>(pSelf)->previewed = true;
    // GTK's own previewer shows the pages.
    return FALSE;
}

GObject* DesktopPrinter::OnCreateCustomWidget(GtkPrintOperation*, void* pSelf) {
    // The type is 0 until GTK has registered the dialog's class; then no window matches.
    const GType dialogType = g_type_from_name("GtkPrintUnixDialog");
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next) {
        auto* window = static_cast<GtkWidget*>(at->data);
        if (!dialogType || !G_TYPE_CHECK_INSTANCE_TYPE(window, dialogType) || !gtk_widget_is_toplevel(window)) continue;
        // The transient link needs the dialog's GDK window, which exists only once it is realized.
        // Connecting after the default handler guarantees that.
        if (gtk_widget_get_realized(window)) OnDialogRealized(window, pSelf);
        else g_signal_connect_after(window, "realize", G_CALLBACK(OnDialogRealized), pSelf);
    }
    g_list_free(windows);
    // No tab of our own in the dialog.
    return nullptr;
}

// A window manager keeps a transient window above the one it belongs to, full screen or not.
void DesktopPrinter::OnDialogRealized(GtkWidget* pDialog, void* pSelf) {
    auto* self = static_cast<DesktopPrinter*>(pSelf);
    // Runs once per dialog: a later realize does not come back here.
    g_signal_handlers_disconnect_by_func(pDialog, reinterpret_cast<gpointer>(&DesktopPrinter::OnDialogRealized), pSelf);
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before it will answer the query.
    SDL_VERSION(&info.version);
    GdkWindow* foreign = nullptr;
    // Without a followed X11 window foreign stays null, and the dialog falls back to being kept
    // above.
    if (self->followed && SDL_GetWindowWMInfo(self->followed, &info) && info.subsystem == SDL_SYSWM_X11) {
        foreign = gdk_x11_window_foreign_new_for_display(gtk_widget_get_display(pDialog), info.info.x11.window);
    }
    if (!foreign) {
        Log::Warning("DesktopPrinter: no window to hold the print dialog; it is only kept above the others");
        gtk_window_set_keep_above(GTK_WINDOW(pDialog), TRUE);
        return;
    }
    gdk_window_set_transient_for(gtk_widget_get_window(pDialog), foreign);
    // Drops only the GDK wrapper; the X11 window belongs to SDL.
    g_object_unref(foreign);
}

void DesktopPrinter::Finish(Outcome pOutcome) {
    // Often runs inside the operation's own done signal; GObject holds a reference during the
    // emission, so the unref here does not free it midway.
    g_signal_handlers_disconnect_by_data(operation, this);
    g_object_unref(operation);
    operation = nullptr;
    finished = pOutcome;
    finishedDone = std::move(pending);
    // A moved-from function has an unspecified value, so it is emptied explicitly.
    pending = nullptr;
}

void DesktopPrinter::Poll() {
    if (operation) {
        // Does not block: the loop stops as soon as GTK has nothing ready.
        for (int i = 0; i < kMostIterationsPerPoll && g_main_context_iteration(nullptr, FALSE); ++i) {
        }
    }
    DeliverReady();
}

void DesktopPrinter::DeliverReady() {
    if (!finished) return;
    const Outcome outcome = *finished;
    const Done done = std::move(finishedDone);
    // State is cleared before the callback runs, so the callback may call Print again without
    // finding the old job still there.
    finished.reset();
    finishedDone = nullptr;
    if (done) done(outcome);
}
