/*
 * Writes account records to disk on a worker thread, and runs dependent writes only after a record
 * has been written. Hand puts a snapshot in a single waiting slot that Run empties, while WriteNow
 * writes on the calling thread once the worker is idle. Dependent writes go from lstHeld to
 * lstAfterWaiting when a record is handed over, and back to lstHeld if its write fails. queueMutex
 * guards this queue state, fileMutex the file building and the last fingerprint.
 */
#include "account/DataFileWriter.h"

#include <iterator>
#include <system_error>
#include <utility>

#include "account/FileManager.h"

DataFileWriter::~DataFileWriter() {
    {
        std::lock_guard lock(queueMutex);
        stopping = true;
    }
    // The worker and callers of Wait() share this condition, so all are woken.
    queueChanged.notify_all();
    if (worker.joinable()) worker.join();
    // What still waits for a record that never came is not written: a base
    // ahead of the account file could take a drawing for deleted.
}

bool DataFileWriter::WriteNow(const UserData& pRecord, const std::filesystem::path& pPath) {
    Wait();
    const bool written = Write(pRecord, pPath);
    // On failure the held writes stay in lstHeld for a later record; the result is only returned,
    // not added to lstOutcomes.
    if (!written) return false;
    std::vector<std::function<void()>> after;
    {
        std::lock_guard lock(queueMutex);
        after = std::exchange(lstHeld, {});
    }
    RunAll(after);
    return true;
}

void DataFileWriter::WriteAfterNext(std::function<void()> pWrite) {
    std::lock_guard lock(queueMutex);
    lstHeld.push_back(std::move(pWrite));
}

// Call with queueMutex locked. These writes go in front because they are older than those already
// in lstHeld.
void DataFileWriter::Hold(std::vector<std::function<void()>>& pWrites) {
    // An account file that was not written: its bases wait for the next one that is.
    lstHeld.insert(lstHeld.begin(), std::make_move_iterator(pWrites.begin()), std::make_move_iterator(pWrites.end()));
    pWrites.clear();
}

void DataFileWriter::RunAll(std::vector<std::function<void()>>& pWrites) {
    for (auto& write : pWrites) {
        if (write) write();
    }
    pWrites.clear();
}

void DataFileWriter::Hand(std::shared_ptr<const UserData> pSnapshot, std::filesystem::path pPath) {
    {
        std::lock_guard lock(queueMutex);
        // Replaces a record not yet taken: if B and then C are handed over while A is being
        // written, only A and C reach the disk, with two outcomes.
        waiting = std::move(pSnapshot);
        waitingPath = std::move(pPath);
        // A newer record holds the older one's changes: what followed it follows this one.
        for (auto& write : lstHeld) lstAfterWaiting.push_back(std::move(write));
        lstHeld.clear();
        if (!worker.joinable() && !noThread) {
            try {
                worker = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                noThread = true;
            }
        }
    }
    if (!noThread) {
        queueChanged.notify_all();
        return;
    }
    // No thread to be had: written here and now.
    std::shared_ptr<const UserData> snapshot;
    std::filesystem::path path;
    std::vector<std::function<void()>> after;
    {
        std::lock_guard lock(queueMutex);
        snapshot = std::exchange(waiting, nullptr);
        path = waitingPath;
        after = std::exchange(lstAfterWaiting, {});
    }
    const bool written = Write(*snapshot, path);
    if (written) RunAll(after);
    std::lock_guard lock(queueMutex);
    if (!written) Hold(after);
    lstOutcomes.push_back(written);
}

void DataFileWriter::Wait() {
    std::unique_lock lock(queueMutex);
    queueChanged.wait(lock, [this] { return !waiting && !writing; });
}

bool DataFileWriter::Busy() {
    // Covers the record alone: this can be false while dependent writes still run, which Wait()
    // does wait for.
    std::lock_guard lock(queueMutex);
    return waiting || writingRecord;
}

std::vector<bool> DataFileWriter::TakeOutcomes() {
    std::lock_guard lock(queueMutex);
    return std::exchange(lstOutcomes, {});
}

bool DataFileWriter::Write(const UserData& pRecord, const std::filesystem::path& pPath) {
    std::lock_guard lock(fileMutex);
    const UserDataFile::Built built = file.Build(pRecord);
    // An unchanged record counts as written, so its dependent writes still run; a file that has
    // been removed is written again.
    if (writtenFingerprint == built.fingerprint && FileManager::FileExists(pPath)) return true;
    const bool written = FileManager::WriteFileSafely(pPath, built.pieces);
    // A failed write clears the fingerprint, so the same record is tried again next time.
    writtenFingerprint = written ? std::optional<std::uint64_t>(built.fingerprint) : std::nullopt;
    return written;
}

void DataFileWriter::Run() {
    std::unique_lock lock(queueMutex);
    while (true) {
        queueChanged.wait(lock, [this] { return waiting || stopping; });
        // Stopping ends the loop only when no record waits, so one handed over before destruction
        // is still written.
        if (!waiting) return;
        const std::shared_ptr<const UserData> snapshot = std::exchange(waiting, nullptr);
        const std::filesystem::path path = waitingPath;
        std::vector<std::function<void()>> after = std::exchange(lstAfterWaiting, {});
        writing = true;
        writingRecord = true;
        lock.unlock();
        const bool written = Write(*snapshot, path);
        lock.lock();
        writingRecord = false;
        // Dependent writes run unlocked, so they may call WriteAfterNext. They must not call
        // Wait() or WriteNow() from here: writing stays true until they finish, so the worker
        // would wait for itself.
        lock.unlock();
        if (written) RunAll(after);
        lock.lock();
        if (!written) Hold(after);
        writing = false;
        lstOutcomes.push_back(written);
        queueChanged.notify_all();
    }
}
