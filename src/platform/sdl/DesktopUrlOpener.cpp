/*
 * Checks an address against UrlPolicy and passes it to the launcher, which is Spawn unless the
 * constructor was given another. True means that xdg-open was started, not that a page opened.
 */
#include "platform/sdl/DesktopUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/Log.h"
#include "engine/platform/UrlPolicy.h"

extern char** environ;

DesktopUrlOpener::DesktopUrlOpener() : launcher(&DesktopUrlOpener::Spawn) {}

DesktopUrlOpener::DesktopUrlOpener(Launcher pLauncher) : launcher(std::move(pLauncher)) {}

bool DesktopUrlOpener::OpenUrl(const std::string& pUrl) {
    if (!UrlPolicy::IsAllowed(pUrl)) {
        Log::Warning("UrlOpener: refused to open \"" + pUrl + "\" (only http, https, mailto and market links)");
        return false;
    }
    if (!launcher({"xdg-open", pUrl})) {
        Log::Error("UrlOpener: cannot start xdg-open for " + pUrl);
        return false;
    }
    return true;
}

bool DesktopUrlOpener::Spawn(const std::vector<std::string>& pArguments) {
    std::vector<char*> argv;
    // The pointers borrow the strings of pArguments, which outlive the spawn call; posix_spawnp
    // only wants them without const.
    for (const auto& argument : pArguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The browser may outlive us; only its launcher's exit status is collected.
    std::thread([child] {
        int status = 0;
        // Without this wait the ended child would stay a zombie for as long as the app runs.
        waitpid(child, &status, 0);
    }).detach();
    return true;
}
