#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "account/UserData.h"
#include "account/UserDataFile.h"

// Writes "DataFile.xml" (each time the safe way of FileManager) from records,
// either at once or on a thread of its own from a snapshot: in the order they
// came, a newer snapshot that is still waiting replacing an older one (it holds
// all the older one's changes), a write in progress always finishing. The same
// bytes are not written twice. Where no thread can be started (the browser
// build), a snapshot is written at once on the caller's thread.
class DataFileWriter {
public:
    DataFileWriter() = default;
    // Writes what still waits, then stops the thread.
    ~DataFileWriter();
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    // After what was handed over before; true when the file holds the record.
    bool WriteNow(const UserData& pRecord, const std::filesystem::path& pPath);
    void Hand(std::shared_ptr<const UserData> pSnapshot, std::filesystem::path pPath);
    // Until nothing waits and nothing is being written.
    void Wait();
    bool Busy();
    // The outcomes of the handed-over writes since the last call, in order.
    std::vector<bool> TakeOutcomes();

private:
    bool Write(const UserData& pRecord, const std::filesystem::path& pPath);
    void Run();

    // Guards everything below; held while a write runs.
    std::mutex fileMutex;
    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::shared_ptr<const UserData> waiting;
    std::filesystem::path waitingPath;
    bool writing = false;
    bool stopping = false;
    std::vector<bool> lstOutcomes;
    std::thread worker;
    bool noThread = false;

    UserDataFile file;
    std::optional<std::uint64_t> writtenFingerprint;
};
