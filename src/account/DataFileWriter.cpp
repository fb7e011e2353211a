#include "account/DataFileWriter.h"

#include <system_error>

#include "account/FileManager.h"

DataFileWriter::~DataFileWriter() {
    {
        std::lock_guard lock(queueMutex);
        stopping = true;
    }
    queueChanged.notify_all();
    if (worker.joinable()) worker.join();
}

bool DataFileWriter::WriteNow(const UserData& pRecord, const std::filesystem::path& pPath) {
    Wait();
    return Write(pRecord, pPath);
}

void DataFileWriter::Hand(std::shared_ptr<const UserData> pSnapshot, std::filesystem::path pPath) {
    {
        std::lock_guard lock(queueMutex);
        waiting = std::move(pSnapshot);
        waitingPath = std::move(pPath);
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
    {
        std::lock_guard lock(queueMutex);
        snapshot = std::exchange(waiting, nullptr);
        path = waitingPath;
    }
    const bool written = Write(*snapshot, path);
    std::lock_guard lock(queueMutex);
    lstOutcomes.push_back(written);
}

void DataFileWriter::Wait() {
    std::unique_lock lock(queueMutex);
    queueChanged.wait(lock, [this] { return !waiting && !writing; });
}

bool DataFileWriter::Busy() {
    std::lock_guard lock(queueMutex);
    return waiting || writing;
}

std::vector<bool> DataFileWriter::TakeOutcomes() {
    std::lock_guard lock(queueMutex);
    return std::exchange(lstOutcomes, {});
}

bool DataFileWriter::Write(const UserData& pRecord, const std::filesystem::path& pPath) {
    std::lock_guard lock(fileMutex);
    const UserDataFile::Built built = file.Build(pRecord);
    if (writtenFingerprint == built.fingerprint && FileManager::FileExists(pPath)) return true;
    const bool written = FileManager::WriteFileSafely(pPath, built.pieces);
    writtenFingerprint = written ? std::optional<std::uint64_t>(built.fingerprint) : std::nullopt;
    return written;
}

void DataFileWriter::Run() {
    std::unique_lock lock(queueMutex);
    while (true) {
        queueChanged.wait(lock, [this] { return waiting || stopping; });
        if (!waiting) return;
        const std::shared_ptr<const UserData> snapshot = std::exchange(waiting, nullptr);
        const std::filesystem::path path = waitingPath;
        writing = true;
        lock.unlock();
        const bool written = Write(*snapshot, path);
        lock.lock();
        writing = false;
        lstOutcomes.push_back(written);
        queueChanged.notify_all();
    }
}
