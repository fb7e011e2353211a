/*
 * Puts the readers and the shared account under stress: damaged records, damaged translation
 * tables and two threads at once. Mutate draws its damage from a generator with a fixed seed, so a
 * run can be repeated. The generator is passed on from round to round, so a single round depends
 * on those before it.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "AccountTestSupport.h"
#include "account/FileManager.h"

namespace {

// Damages a text in a few random ways: flipped bytes, cut or repeated ranges,
// inserted markup, a cut end.
std::string Mutate(std::string pText, std::mt19937& pRandom) {
    static const char* kPieces[] = {"<", ">", "</Kid>", "<Kid>", "&", "&amp;", "\"", "<state>", "<![CDATA[", "\0", "\xFF\xFE", "<?xml"};
    std::uniform_int_distribution<int> kind(0, 4), count(1, 6);
    // Stops early once the text is empty, since size() - 1 would then wrap around to a huge
    // position.
    for (int n = count(pRandom); n > 0 && !pText.empty(); --n) {
        // Made anew in each pass because the step before may have changed the length.
        std::uniform_int_distribution<std::size_t> at(0, pText.size() - 1);
        const std::size_t position = at(pRandom);
        switch (kind(pRandom)) {
        case 0: pText[position] = static_cast<char>(pRandom()); break;
        // The length is limited to what is left after the position.
        case 1: pText.erase(position, std::min<std::size_t>(pRandom() % 64, pText.size() - position)); break;
        // substr makes a copy before the insertion. It holds up to 199 bytes, fewer near the end.
        case 2: pText.insert(position, pText.substr(at(pRandom), pRandom() % 200)); break;
        case 3: pText.insert(position, kPieces[pRandom() % std::size(kPieces)]); break;
        default: pText.resize(position); break;
        }
    }
    return pText;
}

}  // namespace

// Outside input must never crash the reader: a damaged file is either read or
// refused, and whatever is read can be written again.
TEST_F(AccountTest, DamagedRecordsAreReadOrRefusedNeverACrash) {
    const auto fixture = FileManager::DeserializeData<UserData>(Fixture("DataFile.xml"));
    ASSERT_TRUE(fixture);
    // Two starting points: this text goes straight to the parser, while the raw bytes of the file
    // also let the damage reach the decoding.
    const std::string text = *FileManager::SerializeDataToString(*fixture);
    const std::string fileBytes = ReadBytes(Fixture("DataFile.xml"));
    std::mt19937 random(7);
    int read = 0, refused = 0;
    for (int round = 0; round < 1500; ++round) {
        const auto record = FileManager::DeserializeDataFromString<UserData>(Mutate(text, random));
        if (!record) {
            ++refused;
            continue;
        }
        ++read;
        ASSERT_TRUE(FileManager::SerializeDataToString(*record));
    }
    for (int round = 0; round < 200; ++round) {
        WriteBytes(DataFile(), Mutate(fileBytes, random));
        FileManager::ReadStatus status;
        const auto record = FileManager::DeserializeData<UserData>(DataFile(), &status);
        // The status and the pointer must agree: Ok exactly when there is a record.
        EXPECT_EQ(record != nullptr, status == FileManager::ReadStatus::Ok);
    }
    // Both outcomes have to occur, or one half of the promise would go untested.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
    // Limits just passed: with -14:00 the date would fall in the year 10000 in UTC, and 4294967296
    // is one more than 32 unsigned bits hold. The other two texts break off.
    for (const char* state : {"<KidState", "<KidState><lastUpdate>9999-12-31T23:59:59.9999999-14:00</lastUpdate></KidState>",
                              "<KidState><totalTime>4294967296</totalTime></KidState>", "<KidState><Drawings><string>"}) {
        EXPECT_FALSE(FileManager::DeserializeDataFromString<KidState>(state)) << state;
    }
}

TEST_F(AccountTest, RandomTranslationTablesNeverCrashTheLookup) {
    std::mt19937 random(11);
    TranslationManager& manager = TranslationManager::Instance();
    const std::string table = ReadBytes(std::filesystem::path(TESSARY_SOURCE_ASSETS) / "Translations.txt");
    for (int round = 0; round < 300; ++round) {
        manager.LoadTable(Mutate(table.substr(0, 4000), random));
        // Gives -2 to 22, so negative language numbers are tried too.
        manager.SetLanguage(static_cast<int>(random() % 25) - 2, false);
        for (const char* key : {"kidName", "", "deleteKid", "ok"}) manager.Translate(key);
    }
    // Replaces the last damaged table, as the manager outlives this test.
    manager.Load();
    SUCCEED();
}

// A worker applying fetch answers while the main thread reads and changes the
// record: every operation holds the record's lock, and kids stay valid.
TEST_F(AccountTest, AWorkerApplyingAnswersAndTheMainThreadDoNotTrip) {
    // Opened before the worker starts, so the two threads do not race to create it.
    AccountManager& account = AccountManager::Instance();
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            auto kid = std::make_shared<KidData>();
            kid->firstname = "Kid";
            kid->id = std::to_string(i);
            // Held across both statements, so that the main thread cannot get in between the flag
            // and the update it is set for. The kid is built outside the lock, as no other thread
            // knows it yet.
            std::lock_guard lock(account.Mutex());
            account.forceUserUpdate = true;
            account.UpdateUserData(std::string("w@example.com"), {kid, std::make_shared<KidData>()}, kid);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // This copy of the shared pointer keeps the kid alive while the worker replaces the
        // record's kids.
        const auto kid = account.CurrentKid();
        ASSERT_TRUE(kid);
        EXPECT_FALSE(kid->FirstName().empty());
        EXPECT_FALSE(account.ListKids(true).empty());
        account.SetAllKidsSent();
    }
    // After the join no update is outstanding, so the current kid is the one from the last pass, i
    // = 199.
    worker.join();
    EXPECT_EQ(account.CurrentKid()->id, "199");
}
