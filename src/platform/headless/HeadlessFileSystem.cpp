#include "platform/headless/HeadlessFileSystem.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

HeadlessFileSystem::HeadlessFileSystem() : ownsFolder(true) {
    std::string pattern = (fs::temp_directory_path() / "tessary-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw fs::filesystem_error("cannot make a temporary data folder", std::error_code(errno, std::generic_category()));
    folder = pattern;
}

HeadlessFileSystem::HeadlessFileSystem(fs::path pFolder) : folder(std::move(pFolder)) {
    // A folder that cannot be made shows in the first save, as on the desktop.
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) Log::Error("Files: cannot make the data folder " + folder.string() + ": " + error.message());
}

HeadlessFileSystem::~HeadlessFileSystem() {
    if (!ownsFolder) return;
    std::error_code error;
    // The folder may have been made read-only by a test; give the rights back first.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(folder, error);
}
