#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "account/FileManager.h"
#include "account/UserData.h"

// The account file read, parsed and made into its record, either here and now
// or on a worker started early, so that what the first screen does meanwhile
// (the window, fonts, the scene) does not wait for a library of megabytes.
// Both ways give the same outcome; the worker's is taken only while the file
// is still the very one it read, else the caller reads it again.
class AccountFileLoad {
public:
    struct Outcome {
        // None when the file is missing, unreadable or damaged (status says which).
        std::shared_ptr<UserData> record;
        FileManager::ReadStatus status = FileManager::ReadStatus::Missing;
        // The entry of the kid list the file's current kid matches (the last
        // one when several do), none when none does; and whether the current
        // kid's own copy in the file differs from that entry. A copy that does
        // not is already replaced by the entry in record.
        std::shared_ptr<KidData> currentEntry;
        bool currentCopyDiffers = false;
    };

    static Outcome Now(const std::filesystem::path& pPath);

    AccountFileLoad() = default;
    // Waits for the worker.
    ~AccountFileLoad();
    AccountFileLoad(const AccountFileLoad&) = delete;
    AccountFileLoad& operator=(const AccountFileLoad&) = delete;

    // Reads pPath on a worker; records made there take pDeviceLanguage (see
    // UserData::SetDeviceLanguageOnThisThread). False, and nothing started,
    // where no thread can be had or one was started already.
    bool Start(std::filesystem::path pPath, std::string pDeviceLanguage);
    // Waits for the worker: its outcome when it read the file that is at pPath
    // now, else none. Once only.
    std::optional<Outcome> Take(const std::filesystem::path& pPath);

private:
    // What tells one file from another at a path: a rewrite, a replacement or
    // a removal changes it.
    struct Stamp {
        bool exists = false;
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0, changedSeconds = 0, changedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const std::filesystem::path& pPath);
    void Run(std::string pDeviceLanguage);

    std::filesystem::path path;
    std::thread worker;
    bool started = false;
    Outcome outcome;
    // The file as it was before and after the worker read it; none when it changed meanwhile.
    std::optional<Stamp> readStamp;
};
