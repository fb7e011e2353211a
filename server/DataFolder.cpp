/*
 * Makes the data folder when it is missing, then proves it usable by creating and removing a small
 * file in it. The first step that fails ends the check with a reason for the operator.
 */
#include "DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Secrets.h"

namespace fs = std::filesystem;

std::optional<std::string> DataFolder::Prepare(const std::string& pFolder) {
    std::error_code error;
    if (!fs::exists(pFolder, error)) {
        fs::create_directories(pFolder, error);
        if (error) return "cannot make the data folder " + pFolder + ": " + error.message();
        // Set on a folder made here; one that already exists keeps its mode.
        fs::permissions(pFolder, fs::perms::owner_all, error);
    }
    if (!fs::is_directory(pFolder, error)) return "the data folder " + pFolder + " is not a folder";
    // Asking the file system itself: access() says yes to root on a read-only mount.
    const std::string probe = pFolder + "/.write-test-" + Secrets::RandomId();
    // O_EXCL with a random name means that no existing file is opened or later unlinked.
    const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (file < 0) {
        return "the data folder " + pFolder + " cannot be written (" + std::strerror(errno) +
               "): the server's user must own it";
    }
    ::close(file);
    ::unlink(probe.c_str());
    return std::nullopt;
}
