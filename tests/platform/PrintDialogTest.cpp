#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/DesktopPrinter.h"

extern char** environ;

namespace fs = std::filesystem;

// GTK's print dialog over a full-screen app window, on an X server of the
// test's own: it is a dialog of that window (the window manager keeps it
// above, full screen or not), it is on top, and Cancel ends the job as such.
// GTK starts once per process, so the dialog runs in a child run of this test.
namespace {
constexpr const char* kChildVariable = "TESSARY_PRINT_DIALOG_CHILD";

int Spawn(const std::vector<std::string>& pArguments, const std::vector<std::string>& pExtraEnvironment, pid_t& pChild) {
    std::vector<char*> arguments;
    for (const std::string& argument : pArguments) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<std::string> variables = pExtraEnvironment;
    const auto replaced = [&pExtraEnvironment](const std::string& pVariable) {
        for (const std::string& extra : pExtraEnvironment) {
            if (pVariable.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0) return true;
        }
        return false;
    };
    for (char** at = environ; *at; ++at) {
        if (!replaced(*at)) variables.emplace_back(*at);
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    return posix_spawnp(&pChild, arguments[0], nullptr, nullptr, arguments.data(), environment.data());
}

// An X server on a free display number, stopped with the object.
class OwnXServer {
public:
    OwnXServer() {
        for (int number = 140 + static_cast<int>(::getpid() % 50); number < 400 && !pid; ++number) {
            if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
            const std::string name = ":" + std::to_string(number);
            pid_t child = 0;
            if (Spawn({"Xvfb", name, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {}, child) != 0) return;
            const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
            for (int wait = 0; wait < 200 && !fs::exists(socket); ++wait) {
                if (::waitpid(child, nullptr, WNOHANG) == child) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            if (!fs::exists(socket)) {
                ::kill(child, SIGTERM);
                ::waitpid(child, nullptr, 0);
                continue;
            }
            pid = child;
            display = name;
        }
    }
    ~OwnXServer() {
        if (!pid) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::string display;

private:
    pid_t pid = 0;
};

GtkWidget* PrintDialog() {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next) {
        auto* window = static_cast<GtkWidget*>(at->data);
        if (std::string(G_OBJECT_TYPE_NAME(window)) == "GtkPrintUnixDialog" && gtk_widget_get_mapped(window)) found = window;
    }
    g_list_free(windows);
    return found;
}

// Where pWindow stands among the root's children, bottom first.
std::optional<unsigned> StackPlace(Display* pDisplay, Window pWindow) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &children, &count)) return std::nullopt;
    std::optional<unsigned> place;
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == pWindow) place = i;
    }
    XFree(children);
    return place;
}

void DialogOverAFullScreenWindow() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Tessary", 0, 0, 1280, 800, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    const Window appWindow = info.info.x11.window;

    DesktopPrinter printer;
    printer.Follow(window);
    PrintDocument document;
    document.title = "Drawing";
    document.paper = PaperSize::ForLocale("en_GB.UTF-8");
    document.lstPages.emplace_back();
    std::vector<IPrinter::Outcome> outcomes;
    printer.Print(document, [&outcomes](IPrinter::Outcome pOutcome) { outcomes.push_back(pOutcome); });
    ASSERT_TRUE(printer.IsBusy()) << "the dialog did not open";
    GtkWidget* dialog = nullptr;
    for (int frame = 0; frame < 500 && !dialog; ++frame) {
        printer.Poll();
        SDL_PumpEvents();
        dialog = PrintDialog();
        if (!dialog) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(dialog, nullptr) << "no print dialog was shown";
    gdk_display_sync(gtk_widget_get_display(dialog));
    Display* display = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(dialog));
    const Window dialogWindow = GDK_WINDOW_XID(gtk_widget_get_window(dialog));
    Window owner = 0;
    ASSERT_TRUE(XGetTransientForHint(display, dialogWindow, &owner));
    EXPECT_EQ(owner, appWindow) << "the dialog belongs to another window";
    const std::optional<unsigned> dialogPlace = StackPlace(display, dialogWindow);
    const std::optional<unsigned> appPlace = StackPlace(display, appWindow);
    ASSERT_TRUE(dialogPlace && appPlace);
    EXPECT_GT(*dialogPlace, *appPlace) << "the dialog is under the app";
    if (const char* shot = std::getenv("TESSARY_PRINT_DIALOG_SHOT")) {
        std::system(("xwd -root -silent -display " + std::string(std::getenv("DISPLAY")) + " > " + shot).c_str());
    }

    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    for (int frame = 0; frame < 500 && outcomes.empty(); ++frame) {
        printer.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(outcomes, std::vector<IPrinter::Outcome>{IPrinter::Outcome::Cancelled});
    EXPECT_FALSE(printer.IsBusy());
    SDL_DestroyWindow(window);
    SDL_Quit();
}
}  // namespace

TEST(PrintDialog, OpensAsADialogOfTheFullScreenAppWindowAndCancels) {
    if (std::getenv(kChildVariable)) {
        DialogOverAFullScreenWindow();
        return;
    }
    OwnXServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    pid_t child = 0;
    ASSERT_EQ(Spawn({self, "--gtest_filter=PrintDialog.OpensAsADialogOfTheFullScreenAppWindowAndCancels"},
                    {std::string(kChildVariable) + "=1", "DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                     "GTK_A11Y=none", "NO_AT_BRIDGE=1"},
                    child),
              0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the dialog's run failed; its lines are above";
}
