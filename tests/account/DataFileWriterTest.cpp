#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "account/DataFileWriter.h"
#include "account/FileManager.h"

namespace fs = std::filesystem;

namespace {

std::shared_ptr<const UserData> RecordWithLaunchCount(int pCount) {
    auto record = std::make_shared<UserData>();
    record->launchCount = pCount;
    return record;
}

}  // namespace

// A file that agrees with the account file (a kid's base) is written after it,
// on the writer's thread, and only once an account file that holds its changes
// is on the disk: a crash in between finds the account file ahead, never behind.
TEST_F(AccountTest, FilesThatFollowTheAccountFileWaitForAWrittenOne) {
    const fs::path good = DataFile();
    const fs::path unwritable = platform->DataFolder() / "missing-folder" / "DataFile.xml";
    struct Step {
        const char* name;
        // The record's launch count and where it is written, or none for WriteNow.
        int launchCount;
        fs::path path;
        bool background;
        // Which of the follow-up writes have run once the writer is idle.
        std::vector<std::string> ran;
    };
    const std::vector<Step> steps{
        {"held until a record comes", 0, fs::path(), true, {}},
        {"a record that cannot be written keeps them held", 2, unwritable, true, {}},
        {"the next written record lets them run, in order", 3, good, true, {"base 1 after 3", "base 2 after 3", "base 3 after 3"}},
        {"a write now runs what came after it",
         4,
         good,
         false,
         {"base 1 after 3", "base 2 after 3", "base 3 after 3", "base 4 after 4"}},
    };
    DataFileWriter writer;
    std::mutex ranMutex;
    std::vector<std::string> ran;
    int followUps = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string name = "base " + std::to_string(++followUps);
        writer.WriteAfterNext([&, name] {
            // The account file it follows is already there, whole.
            const auto onDisk = FileManager::DeserializeData<UserData>(good);
            std::lock_guard lock(ranMutex);
            ran.push_back(name + " after " + (onDisk ? std::to_string(onDisk->launchCount) : std::string("nothing")));
        });
        if (step.launchCount > 0 && step.background) writer.Hand(RecordWithLaunchCount(step.launchCount), step.path);
        if (step.launchCount > 0 && !step.background) EXPECT_TRUE(writer.WriteNow(*RecordWithLaunchCount(step.launchCount), step.path));
        writer.Wait();
        std::lock_guard lock(ranMutex);
        EXPECT_EQ(ran, step.ran);
    }
}
