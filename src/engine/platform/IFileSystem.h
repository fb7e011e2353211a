#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The persistent data folder and the file operations the app needs. Every
// operation reports failure through its result and logs it; none throws.
class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // Where the app keeps its own files; exists once the backend is made.
    virtual std::filesystem::path PersistentDataPath() const = 0;

    bool Exists(const std::filesystem::path& pPath) const;
    std::optional<std::string> ReadAll(const std::filesystem::path& pPath) const;
    bool Copy(const std::filesystem::path& pFrom, const std::filesystem::path& pTo);
    bool Move(const std::filesystem::path& pFrom, const std::filesystem::path& pTo);
    bool Delete(const std::filesystem::path& pPath);
};
