#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <regex>
#include <thread>

#include "AccountTestSupport.h"
#include "account/FileManager.h"
#include "account/XmlForm.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

std::shared_ptr<KidData> Kid(const std::string& pName, int pDrawings, int pFirstEdit = 0) {
    auto kid = std::make_shared<KidData>();
    kid->firstname = pName;
    for (int i = 0; i < pDrawings; ++i) {
        kid->state->LibertyList.push_back(std::to_string(pFirstEdit + i) + "|2|1|1,0,0|0,0,1|1,1,1|0,1,0");
    }
    kid->state->TutoList = {"0|1|1|1,1,1|0,0,1"};
    return kid;
}

// A record of two kids whose current kid is the list entry itself, or a copy of it changed by pChangeCopy.
UserData TwoKids(int pDrawings, const std::function<void(KidData&)>& pChangeCopy = nullptr) {
    UserData user;
    auto zoe = Kid("Zoé", pDrawings);
    user.kids = {zoe, Kid("Ben", 3, 50)};
    user.currentKid = zoe;
    if (pChangeCopy) {
        user.currentKid = std::make_shared<KidData>(*zoe);
        user.currentKid->state = std::make_shared<KidState>(*zoe->state);
        pChangeCopy(*user.currentKid);
    }
    user.launchCount = 7;
    return user;
}

std::string Replaced(std::string pText, const std::string& pFrom, const std::string& pTo) {
    const auto at = pText.find(pFrom);
    EXPECT_NE(at, std::string::npos) << pFrom;
    if (at != std::string::npos) pText.replace(at, pFrom.size(), pTo);
    return pText;
}

// UTF-16 bytes of a UTF-8 file text, as the store writes them.
std::string FileForm(const std::string& pText) {
    pugi::xml_document document;
    XmlForm::Parse(document, pText, true);
    return XmlForm::ToFileBytes(document);
}

}  // namespace

class AccountFileLoadTest : public AccountTest {
protected:
    // What a start leaves behind and tells: the record as it would be written,
    // the file once saved, the files kept aside, the problems the parent is
    // told of and the warnings logged (aside names as such).
    struct Start {
        std::string record, file;
        std::vector<std::string> asideBytes, problems, warnings;
    };

    enum class Way { OnTheSpot, EarlyAndJoinedAtOnce, EarlyAndDoneBeforeUse };

    std::vector<fs::path> Aside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(platform->DataFolder())) {
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // pBytes as DataFile.xml (none: no file), then one start read the given way.
    Start StartWith(const std::optional<std::string>& pBytes, Way pWay) {
        Restart();
        for (const fs::path& old : Aside()) fs::remove_all(old);
        fs::remove_all(DataFile());
        if (pBytes) WriteBytes(DataFile(), *pBytes);
        LogCapture log;
        if (pWay != Way::OnTheSpot) AccountManager::StartLoading();
        if (pWay == Way::EarlyAndDoneBeforeUse) std::this_thread::sleep_for(std::chrono::milliseconds(40));
        AccountManager& account = AccountManager::Instance();
        account.WaitForSaves();
        Start start;
        start.record = FileManager::FileBytes(*account.user);
        start.file = ReadBytes(DataFile());
        for (const fs::path& aside : Aside()) start.asideBytes.push_back(ReadBytes(aside));
        for (const StorageProblem& problem : account.StorageProblems()) {
            start.problems.push_back(std::to_string(static_cast<int>(problem.kind)) + " " + problem.path.filename().string());
        }
        const std::regex asideName(R"(\.damaged-[0-9A-Za-z_-]+)");
        for (const LogCapture::Line& line : log.Lines()) {
            if (line.level != LogLevel::Information) start.warnings.push_back(std::regex_replace(line.text, asideName, ".damaged-*"));
        }
        return start;
    }
};

// A read begun early, whether the first use waits for it or finds it done,
// ends as the read on the spot did: the same record, the same file written
// back, the same copies kept aside and the same words to the parent.
TEST_F(AccountFileLoadTest, AnEarlyReadEndsAsAReadOnTheSpot) {
    const std::string twoKids = FileManager::FileBytes(TwoKids(300));
    struct Case {
        std::string name;
        std::optional<std::string> bytes;
        std::string expectedWarning;
    };
    const Case cases[] = {
        {"the hand-written file", ReadBytes(Fixture("DataFile.xml")), ""},
        {"UTF-8 with comments, repeats and CRLF", ReadBytes(Fixture("Tolerant.xml")), ""},
        {"two kids, 300 drawings", twoKids, ""},
        {"the current kid's copy differs",
         FileManager::FileBytes(TwoKids(40, [](KidData& pCopy) { pCopy.state->LibertyList.pop_back(); })),
         "differs from its entry"},
        {"the current kid is in no list", FileManager::FileBytes(TwoKids(40, [](KidData& pCopy) { pCopy.firstname = "Léa"; })),
         "is not in the kid list"},
        {"a value that does not read",
         FileForm(Replaced(*FileManager::SerializeDataToString(TwoKids(5)), "<LaunchCount>7<", "<LaunchCount>seven<")),
         "bad integer in <LaunchCount>"},
        {"cut short", twoKids.substr(0, twoKids.size() / 2), "cannot be read; kept aside"},
        {"another document", FileForm(Replaced(Replaced(*FileManager::SerializeDataToString(TwoKids(5)), "<UserAccount", "<Account"),
                                               "</UserAccount>", "</Account>")),
         "cannot be read; kept aside"},
        {"a lone surrogate", Replaced(twoKids, std::string("Z\0", 2), std::string("\x00\xD8", 2)), "cannot be read; kept aside"},
        {"no file", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const Start spot = StartWith(c.bytes, Way::OnTheSpot);
        if (!c.expectedWarning.empty()) {
            ASSERT_FALSE(spot.warnings.empty()) << c.name;
            EXPECT_NE(spot.warnings.front().find(c.expectedWarning), std::string::npos) << c.name << ": " << spot.warnings.front();
        }
        for (const Way way : {Way::EarlyAndJoinedAtOnce, Way::EarlyAndDoneBeforeUse}) {
            const std::string what = c.name + (way == Way::EarlyAndJoinedAtOnce ? ", joined at once" : ", done before use");
            const Start early = StartWith(c.bytes, way);
            EXPECT_EQ(early.record, spot.record) << what;
            EXPECT_EQ(early.file, spot.file) << what;
            EXPECT_EQ(early.asideBytes, spot.asideBytes) << what;
            EXPECT_EQ(early.problems, spot.problems) << what;
            EXPECT_EQ(early.warnings, spot.warnings) << what;
        }
    }
}

// The file the first use finds is the one it reads, whatever happened to it
// while the early read ran: replaced the store's way, rewritten in place at
// another length, removed or created. A seeded history of such starts; each
// file is told apart by its launch count.
TEST_F(AccountFileLoadTest, TheFirstUseReadsTheFileAsItIsThen) {
    const std::uint32_t seed = std::random_device{}();
    std::cout << "seed " << seed << '\n';
    std::mt19937 random(seed);
    const auto file = [](int pLaunchCount, int pDrawings) {
        UserData user = TwoKids(pDrawings);
        user.launchCount = pLaunchCount;
        return FileManager::FileBytes(user);
    };
    const std::vector<int> drawings{0, 3, 40, 400};
    for (int step = 0; step < 150; ++step) {
        const std::string what = "seed " + std::to_string(seed) + ", step " + std::to_string(step);
        Restart();
        std::optional<int> onDisk;
        if (random() % 4 != 0) {
            onDisk = 100 + step;
            WriteBytes(DataFile(), file(*onDisk, drawings[random() % drawings.size()]));
        } else {
            fs::remove(DataFile());
        }
        AccountManager::StartLoading();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        switch (random() % 4) {
        case 0:
            onDisk = 1000 + step;
            ASSERT_TRUE(FileManager::WriteFileSafely(DataFile(), file(*onDisk, drawings[random() % drawings.size()]))) << what;
            break;
        case 1: {
            // In place, at a length no other file of the history has.
            onDisk = 100000 + step;
            WriteBytes(DataFile(), file(*onDisk, 7 + static_cast<int>(random() % 30)));
            break;
        }
        case 2:
            fs::remove(DataFile());
            onDisk.reset();
            break;
        default: break;
        }
        AccountManager& account = AccountManager::Instance();
        if (onDisk) {
            EXPECT_EQ(account.user->launchCount, *onDisk + 1) << what;
            ASSERT_EQ(account.user->kids.size(), 2u) << what;
            EXPECT_EQ(account.CurrentKid(), account.user->kids.front()) << what;
        } else {
            EXPECT_EQ(account.user->launchCount, 1) << what;
            ASSERT_EQ(account.user->kids.size(), 1u) << what;
            EXPECT_EQ(account.CurrentKid()->firstname, "Kid") << what;
        }
        account.WaitForSaves();
    }
}

// The early read is for the first use only: asked twice it reads once, asked
// once the account is open it reads nothing, and a reset drops it unused.
TEST_F(AccountFileLoadTest, AnEarlyReadIsForTheFirstUseOnly) {
    UserData user = TwoKids(10);
    WriteBytes(DataFile(), FileManager::FileBytes(user));
    AccountManager::StartLoading();
    AccountManager::StartLoading();
    EXPECT_EQ(AccountManager::Instance().user->launchCount, 8);

    // Open already: the record in memory stays what it is.
    AccountManager::Instance().WaitForSaves();
    user.launchCount = 50;
    ASSERT_TRUE(FileManager::WriteFileSafely(DataFile(), FileManager::FileBytes(user)));
    AccountManager::StartLoading();
    EXPECT_EQ(AccountManager::Instance().user->launchCount, 8);

    // Dropped unused by a reset, the next start reads the file anew.
    Restart();
    AccountManager::StartLoading();
    Restart();
    user.launchCount = 60;
    ASSERT_TRUE(FileManager::WriteFileSafely(DataFile(), FileManager::FileBytes(user)));
    EXPECT_EQ(AccountManager::Instance().user->launchCount, 61);
}

// A record read on the worker takes the device's language, as one read on the
// spot does, when the file names none.
TEST_F(AccountFileLoadTest, AnEarlyReadTakesTheDevicesLanguage) {
    platform->Device().language = SystemLanguage::French;
    platform->Device().localeDisplayName = "French";
    UserData user = TwoKids(2);
    user.currentLanguage.reset();
    WriteBytes(DataFile(), FileManager::FileBytes(user));
    AccountManager::StartLoading();
    EXPECT_EQ(AccountManager::Instance().user->currentLanguage, "fr");
}
