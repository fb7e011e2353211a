/*
 * Reads an account file on a worker thread ahead of need and hands the result over only if it
 * still matches the file. Start launches the worker, Run reads between two stamps of the file, and
 * Take joins the worker before touching the outcome, which is why no lock is needed. Now does the
 * reading itself and also works without a worker.
 */
#include "account/AccountFileLoad.h"

#include <sys/stat.h>

#include <system_error>

AccountFileLoad::Outcome AccountFileLoad::Now(const std::filesystem::path& pPath) {
    Outcome outcome;
    outcome.record = FileManager::DeserializeData<UserData>(pPath, &outcome.status);
    if (!outcome.record || !outcome.record->currentKid) return outcome;
    const KidData& current = *outcome.record->currentKid;
    for (const auto& kid : outcome.record->kids) {
        if (kid && KidData::IsSameKid(*kid, current)) outcome.currentEntry = kid;
    }
    // A comparison of every drawing twice over, and the copy's drawings freed
    // when it matches: done here, on the worker when there is one. A copy that
    // differs stays for the caller, who keeps it aside.
    outcome.currentCopyDiffers = outcome.currentEntry && !outcome.currentEntry->SameRecordAs(current);
    // From here the record and the list share one object, so a change through either is seen in
    // both. current refers into the replaced copy and must not be used afterwards.
    if (outcome.currentEntry && !outcome.currentCopyDiffers) outcome.record->currentKid = outcome.currentEntry;
    return outcome;
}

AccountFileLoad::~AccountFileLoad() {
    if (worker.joinable()) worker.join();
}

bool AccountFileLoad::Start(std::filesystem::path pPath, std::string pDeviceLanguage) {
    if (started) return false;
    path = std::move(pPath);
    try {
        worker = std::thread([this, language = std::move(pDeviceLanguage)]() mutable { Run(std::move(language)); });
    } catch (const std::system_error&) {
        return false;
    }
    started = true;
    return true;
}

void AccountFileLoad::Run(std::string pDeviceLanguage) {
    UserData::SetDeviceLanguageOnThisThread(std::move(pDeviceLanguage));
    const Stamp before = StampOf(path);
    outcome = Now(path);
    // Equal stamps mean that the file stayed the same during the read; otherwise readStamp stays
    // empty and Take gives none.
    if (StampOf(path) == before) readStamp = before;
}

std::optional<AccountFileLoad::Outcome> AccountFileLoad::Take(const std::filesystem::path& pPath) {
    if (!started) return std::nullopt;
    if (worker.joinable()) worker.join();
    started = false;
    if (!readStamp || pPath != path || StampOf(pPath) != *readStamp) return std::nullopt;
    readStamp.reset();
    return std::move(outcome);
}

AccountFileLoad::Stamp AccountFileLoad::StampOf(const std::filesystem::path& pPath) {
    struct stat info {};
    Stamp stamp;
    if (::stat(pPath.c_str(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modifiedSeconds = info.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
    // The change time also reveals a rewrite that kept the size and put the modification time
    // back.
    stamp.changedSeconds = info.st_ctim.tv_sec;
    stamp.changedNanoseconds = info.st_ctim.tv_nsec;
    return stamp;
}
