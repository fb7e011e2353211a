#include "platform/sdl/DesktopUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <thread>

#include "engine/Log.h"

extern char** environ;

namespace {
constexpr std::array<std::string_view, 4> kAllowedSchemes{"http://", "https://", "mailto:", "market://"};

std::string LoweredPrefix(const std::string& pText, std::size_t pLength) {
    std::string out = pText.substr(0, pLength);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

DesktopUrlOpener::DesktopUrlOpener() : launcher(&DesktopUrlOpener::Spawn) {}

DesktopUrlOpener::DesktopUrlOpener(Launcher pLauncher) : launcher(std::move(pLauncher)) {}

bool DesktopUrlOpener::IsAllowed(const std::string& pUrl) {
    const bool hasControl = std::any_of(pUrl.begin(), pUrl.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
    if (hasControl) return false;
    return std::any_of(kAllowedSchemes.begin(), kAllowedSchemes.end(), [&](std::string_view scheme) {
        return pUrl.size() > scheme.size() && LoweredPrefix(pUrl, scheme.size()) == scheme;
    });
}

bool DesktopUrlOpener::OpenUrl(const std::string& pUrl) {
    if (!IsAllowed(pUrl)) {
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
    for (const auto& argument : pArguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The browser may outlive us; only its launcher's exit status is collected.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}
