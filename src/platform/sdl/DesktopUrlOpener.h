#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/IUrlOpener.h"

// Hands web, mail and store links to xdg-open, started directly (no shell).
// Every other kind of address (UrlPolicy) is refused and logged.
class DesktopUrlOpener : public IUrlOpener {
public:
    // Starts a program with its arguments; true when it could be started.
    using Launcher = std::function<bool(const std::vector<std::string>&)>;

    DesktopUrlOpener();
    explicit DesktopUrlOpener(Launcher pLauncher);

    bool OpenUrl(const std::string& pUrl) override;

    // The real launcher: posix_spawnp, the child reaped in the background.
    static bool Spawn(const std::vector<std::string>& pArguments);

private:
    Launcher launcher;
};
