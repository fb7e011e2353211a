/*
 * Chooses the desktop's data and config folders from environment variables and creates the one it
 * is given. The static methods only work out a path; the constructor is what touches the disk.
 */
#include "platform/sdl/DesktopFileSystem.h"

#include <cstdlib>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {
std::string Environment(const char* pName) {
    const char* value = std::getenv(pName);
    return value ? value : "";
}

// An XDG base folder: the variable when it names an absolute path, else the
// home-relative default.
fs::path XdgFolder(const char* pVariable, const char* pHomeRelative) {
    const fs::path fromVariable = Environment(pVariable);
    // An unset variable gives an empty path, which is not absolute, so it falls through like a
    // relative one.
    if (fromVariable.is_absolute()) return fromVariable / "tessary";
    const std::string home = Environment("HOME");
    const fs::path base = home.empty() ? fs::temp_directory_path() : fs::path(home);
    return base / pHomeRelative / "tessary";
}
}  // namespace

DesktopFileSystem::DesktopFileSystem(fs::path pFolder) : folder(std::move(pFolder)) {
    // With an error code nothing is thrown: a failure is logged and the object still keeps the
    // path.
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) Log::Error("Files: cannot make the data folder " + folder.string() + ": " + error.message());
}

fs::path DesktopFileSystem::DefaultDataFolder() {
    const std::string overridden = Environment("TESSARY_DATA_DIR");
    // Taken as it is, without a "tessary" folder appended.
    if (!overridden.empty()) return overridden;
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

fs::path DesktopFileSystem::DefaultConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
