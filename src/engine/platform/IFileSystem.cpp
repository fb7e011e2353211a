/*
 * Shared file operations for the backends, built on std::filesystem calls that report through an
 * error_code, which each method turns into its own result.
 */
#include "engine/platform/IFileSystem.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

bool IFileSystem::Exists(const fs::path& pPath) const {
    std::error_code error;
    // An error while asking counts as not existing.
    return fs::exists(pPath, error);
}

std::optional<std::string> IFileSystem::ReadAll(const fs::path& pPath) const {
    std::ifstream in(pPath, std::ios::binary);
    // A file that cannot be opened gives nullopt with no log line.
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        Log::Error("Files: cannot read " + pPath.string());
        return std::nullopt;
    }
    // An empty file gives an empty string, which differs from nullopt.
    return content.str();
}

bool IFileSystem::Copy(const fs::path& pFrom, const fs::path& pTo) {
    std::error_code error;
    fs::copy_file(pFrom, pTo, fs::copy_options::overwrite_existing, error);
    if (error) Log::Error("Files: cannot copy " + pFrom.string() + " to " + pTo.string() + ": " + error.message());
    return !error;
}

bool IFileSystem::Move(const fs::path& pFrom, const fs::path& pTo) {
    std::error_code error;
    // Replaces a file already at pTo; a move between file systems can fail.
    fs::rename(pFrom, pTo, error);
    if (error) Log::Error("Files: cannot move " + pFrom.string() + " to " + pTo.string() + ": " + error.message());
    return !error;
}

bool IFileSystem::Delete(const fs::path& pPath) {
    std::error_code error;
    // A missing path sets no error, so deleting it counts as success.
    fs::remove(pPath, error);
    if (error) Log::Error("Files: cannot delete " + pPath.string() + ": " + error.message());
    return !error;
}
