#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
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
//
// Other files that agree with the account file (a kid's base) are written
// after it, on the same thread: a crash between the two then finds the
// account file ahead of its bases, never behind them.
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
    // pWrite runs after the next record handed over (or written now) is
    // written, in the order given; held until then.
    void WriteAfterNext(std::function<void()> pWrite);
    // Until nothing waits and nothing is being written.
    void Wait();
    // Whether a record is still to be written (the files that follow it may still be).
    bool Busy();
    // The outcomes of the handed-over writes since the last call, in order.
    std::vector<bool> TakeOutcomes();

private:
    bool Write(const UserData& pRecord, const std::filesystem::path& pPath);
    void Run();
    static void RunAll(std::vector<std::function<void()>>& pWrites);
    // Under queueMutex.
    void Hold(std::vector<std::function<void()>>& pWrites);

    // Guards everything below; held while a write runs.
    std::mutex fileMutex;
    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::shared_ptr<const UserData> waiting;
    std::filesystem::path waitingPath;
    // Held for the next record handed over, and those that follow the waiting one.
    std::vector<std::function<void()>> lstHeld;
    std::vector<std::function<void()>> lstAfterWaiting;
    bool writing = false;
    bool writingRecord = false;
    bool stopping = false;
    std::vector<bool> lstOutcomes;
    std::thread worker;
    bool noThread = false;

    UserDataFile file;
    std::optional<std::uint64_t> writtenFingerprint;
};
