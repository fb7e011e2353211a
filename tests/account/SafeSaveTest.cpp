#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "AccountTestSupport.h"
#include "account/FileManager.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

// Drawing number pIndex of the growing record: its number and a few hundred
// bytes, so that a save takes long enough to be interrupted in the middle.
std::string Drawing(std::size_t pIndex) {
    std::string record = std::to_string(pIndex) + "|12|20";
    for (int cell = 0; cell < 40; ++cell) record += "|0.25,0.5," + std::to_string((pIndex + cell) % 10);
    return record;
}

// True when the kid's drawings are exactly Drawing(0) ... Drawing(n - 1).
bool IsPrefixRecord(const std::vector<std::string>& pDrawings) {
    for (std::size_t i = 0; i < pDrawings.size(); ++i) {
        if (pDrawings[i] != Drawing(i)) return false;
    }
    return true;
}

// Runs pBody in a child process and returns its exit code (-signal when killed).
template <class Body>
int InChild(Body pBody) {
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 1;
        try {
            code = pBody();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

// The child saves a record that grows by one drawing per save, without pause;
// the parent kills it with SIGKILL at a random moment, many times over. The data
// file must always parse and hold one complete version: never a torn, empty or
// missing file. (SIGKILL tests the atomic replacement; the flushes to the disk,
// which matter for power cuts, cannot be observed from here.)
TEST_F(AccountTest, KilledAtAnyMomentWhileSavingTheFileHoldsTheOldOrTheNewRecord) {
    AccountManager& first = AccountManager::Instance();
    for (std::size_t i = 0; i < 300; ++i) first.CurrentKid()->state->LibertyList.push_back(Drawing(i));
    first.SaveUserData();

    // The kills fall within about three save times, so that they land both
    // between saves and in the middle of them whatever the disk's speed.
    const auto start = std::chrono::steady_clock::now();
    // Each a real write: a save of unchanged bytes is skipped.
    for (std::size_t i = 300; i < 303; ++i) {
        first.CurrentKid()->state->LibertyList.push_back(Drawing(i));
        first.SaveUserData();
    }
    const auto saveMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 3;
    std::mt19937 random(20240302);
    std::uniform_int_distribution<long> delayMicroseconds(100, std::max<long>(2000, 3 * saveMicroseconds));
    std::size_t previousCount = 303;
    int completedSaves = 0;
    const int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AccountManager& account = AccountManager::Instance();
            auto& drawings = account.CurrentKid()->state->LibertyList;
            while (true) {
                drawings.push_back(Drawing(drawings.size()));
                account.SaveUserData();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        FileManager::ReadStatus readStatus;
        const auto record = FileManager::DeserializeData<UserData>(DataFile(), &readStatus);
        ASSERT_EQ(readStatus, FileManager::ReadStatus::Ok) << "round " << round;
        ASSERT_TRUE(record && record->currentKid) << "round " << round;
        const auto& drawings = record->currentKid->state->LibertyList;
        ASSERT_TRUE(IsPrefixRecord(drawings)) << "round " << round;
        ASSERT_GE(drawings.size(), previousCount) << "round " << round;
        completedSaves += static_cast<int>(drawings.size() - previousCount);
        previousCount = drawings.size();

        // The next round goes on from what is on the disk, as a restart would;
        // the start's own save is written before the next child takes over.
        Restart();
        ASSERT_EQ(AccountManager::Instance().CurrentKid()->state->LibertyList.size(), previousCount);
        AccountManager::Instance().WaitForSaves();
    }
    // The kills did land between saves and in the middle of them.
    EXPECT_GT(completedSaves, 0);
    RecordProperty("completedSaves", completedSaves);
}

// The same with the drawings' saves written off the main thread: the child
// adds a drawing and hands the save to the background without pause, and now
// and then waits for the writes and tells the parent (through a pipe) how many
// drawings are surely on the disk. Killed at a random moment, many times
// over, the file holds one complete version that loses no drawing of a
// finished save.
TEST_F(AccountTest, KilledAtAnyMomentWhileSavingInTheBackgroundLosesNoFinishedSave) {
    {
        AccountManager& first = AccountManager::Instance();
        for (std::size_t i = 0; i < 300; ++i) first.CurrentKid()->state->LibertyList.push_back(Drawing(i));
        first.SaveUserData();
    }
    std::mt19937 random(20270101);
    std::uniform_int_distribution<long> delayMicroseconds(100, 20000);
    std::size_t previousCount = 300;
    int finishedTold = 0;
    for (int round = 0; round < 150; ++round) {
        // The child makes its own account (and its own writing thread).
        Restart();
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            AccountManager& account = AccountManager::Instance();
            for (int saves = 1;; ++saves) {
                {
                    std::lock_guard lock(account.Mutex());
                    auto& drawings = account.CurrentKid()->state->LibertyList;
                    drawings.push_back(Drawing(drawings.size()));
                }
                account.SaveUserDataInBackground();
                if (saves % 7 == 0) {
                    account.WaitForSaves();
                    const std::uint64_t onDisk = account.CurrentKid()->state->LibertyList.size();
                    if (::write(pipeEnds[1], &onDisk, sizeof onDisk) != sizeof onDisk) ::_exit(2);
                }
            }
        }
        ::close(pipeEnds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::uint64_t told = 0, value = 0;
        while (::read(pipeEnds[0], &value, sizeof value) == sizeof value) {
            told = value;
            ++finishedTold;
        }
        ::close(pipeEnds[0]);

        FileManager::ReadStatus readStatus;
        const auto record = FileManager::DeserializeData<UserData>(DataFile(), &readStatus);
        ASSERT_EQ(readStatus, FileManager::ReadStatus::Ok) << "round " << round;
        ASSERT_TRUE(record && record->currentKid) << "round " << round;
        const auto& drawings = record->currentKid->state->LibertyList;
        ASSERT_TRUE(IsPrefixRecord(drawings)) << "round " << round;
        ASSERT_GE(drawings.size(), std::max<std::size_t>(previousCount, told)) << "round " << round;
        previousCount = drawings.size();
    }
    // Some rounds did tell of finished saves.
    EXPECT_GT(finishedTold, 0);
}

TEST_F(AccountTest, ASaveIntoAReadOnlyFolderLeavesTheOldFile) {
    AccountManager& account = AccountManager::Instance();
    account.SaveUserData();
    const std::string before = ReadBytes(DataFile());
    const fs::path folder = platform->DataFolder();

    const int code = InChild([&] {
        ::chmod(folder.c_str(), 0555);
        // Root writes anywhere: the child gives its rights up first.
        if (::geteuid() == 0 && ::setuid(65534) != 0) return 3;
        LogCapture log;
        account.CreateLocalKid(std::string("Ana"), nullptr);  // saves, and fails
        const bool saved = FileManager::SerializeData(*account.user, DataFile());
        if (saved) return 4;
        if (fs::exists(DataFile().string() + ".tmp")) return 5;
        if (!log.Contains("FileManager: cannot write")) return 6;
        return 0;
    });
    ::chmod(folder.c_str(), 0700);
    ASSERT_NE(code, 3) << "cannot drop root rights here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(DataFile()), before);
    EXPECT_TRUE(FileManager::DeserializeData<UserData>(DataFile()));
}

TEST_F(AccountTest, ASaveOnAFullDiskLeavesTheOldFileAndNoTmp) {
    AccountManager& account = AccountManager::Instance();
    account.SaveUserData();
    const std::string before = ReadBytes(DataFile());

    const int code = InChild([&] {
        // The file size limit makes writes fail part-way, as a full disk does.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(before.size() + 512), static_cast<rlim_t>(before.size() + 512)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        for (std::size_t i = 0; i < 50; ++i) account.CurrentKid()->state->LibertyList.push_back(Drawing(i));
        LogCapture log;
        if (FileManager::SerializeData(*account.user, DataFile())) return 4;
        if (fs::exists(DataFile().string() + ".tmp")) return 5;
        if (!log.Contains("FileManager: cannot write")) return 6;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(DataFile()), before);
}

TEST_F(AccountTest, AFailedSaveKeepsTheOldFileAndLogsIt) {
    AccountManager& account = AccountManager::Instance();
    const std::string before = ReadBytes(DataFile());
    // The temporary file's place is taken by a folder: even root cannot open it.
    fs::create_directory(DataFile().string() + ".tmp");
    LogCapture log;
    account.CreateLocalKid(std::string("Ana"), nullptr);
    EXPECT_TRUE(log.Contains("FileManager: cannot write"));
    EXPECT_EQ(ReadBytes(DataFile()), before);
    // The change stays in memory and goes out with the next successful save.
    fs::remove(DataFile().string() + ".tmp");
    account.SaveUserData();
    Restart();
    EXPECT_EQ(AccountManager::Instance().user->kids.size(), 2u);
}

// A failed save is never silent: the parent is told which file could not be
// written, the record waits in memory, and the save at quit tries again.
TEST_F(AccountTest, AFailedSaveIsToldUntilASaveSucceedsAndIsRetriedAtQuit) {
    AccountManager& account = AccountManager::Instance();
    EXPECT_TRUE(account.StorageProblems().empty());
    fs::create_directory(DataFile().string() + ".tmp");
    account.CreateLocalKid(std::string("Ana"), nullptr);
    account.CreateLocalKid(std::string("Ben"), nullptr);
    const std::vector<StorageProblem> failed{{StorageProblem::Kind::SaveFailed, DataFile()}};
    EXPECT_EQ(account.StorageProblems(), failed);  // told once, not once per save
    EXPECT_TRUE(account.HasStorageProblems());
    EXPECT_FALSE(AccountManager::SaveBeforeQuit());

    fs::remove(DataFile().string() + ".tmp");
    EXPECT_TRUE(AccountManager::SaveBeforeQuit());
    EXPECT_TRUE(account.StorageProblems().empty());
    Restart();
    EXPECT_EQ(AccountManager::Instance().user->kids.size(), 3u);
    // Nothing opened, nothing to save.
    AccountManager::ResetForTests();
    EXPECT_TRUE(AccountManager::SaveBeforeQuit());
}

// A background write still under way when a direct save succeeds is the older
// of the two: its failure must not be told after the newer success.
TEST_F(AccountTest, AnOlderBackgroundFailureIsNotToldAfterANewerSaveSucceeds) {
    AccountManager& account = AccountManager::Instance();
    account.WaitForSaves();
    const std::string temporary = DataFile().string() + ".tmp";
    // A pipe in the temporary file's place holds the background write until it
    // is read, and then fails it: a pipe cannot be flushed to a disk.
    ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
    auto& drawings = account.CurrentKid()->state->LibertyList;
    drawings.push_back(Drawing(0));
    account.SaveUserDataInBackground();
    std::thread reader([&temporary] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int end = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[4096];
        while (end >= 0 && ::read(end, buffer, sizeof buffer) > 0) {
        }
        if (end >= 0) ::close(end);
    });
    drawings.push_back(Drawing(1));
    LogCapture log;
    account.SaveUserData();
    reader.join();
    EXPECT_TRUE(log.Contains("FileManager: cannot flush"));
    EXPECT_TRUE(account.StorageProblems().empty());
    Restart();
    EXPECT_EQ(AccountManager::Instance().CurrentKid()->state->LibertyList, (std::vector<std::string>{Drawing(0), Drawing(1)}));
}
