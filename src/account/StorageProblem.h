#pragma once

#include <filesystem>

// Something about the account's files that a parent must hear of: the
// drawings could not be written, or an unreadable file was put aside (its
// drawings salvaged where they could be read).
struct StorageProblem {
    enum class Kind {
        // The last save failed; the record waits in memory for the next one.
        SaveFailed,
        // A file that could not be read was moved or copied out of the way.
        FileKeptAside,
    };

    Kind kind = Kind::SaveFailed;
    // The file that could not be written, or where the unreadable one now lies.
    std::filesystem::path path;

    bool operator==(const StorageProblem&) const = default;

    // The key of the parent's line about it; its text holds "[PATH]".
    const char* TranslationKey() const { return kind == Kind::SaveFailed ? "storage_saveFailed" : "storage_keptAside"; }
};
