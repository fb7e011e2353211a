#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "account/FileManager.h"
#include "account/KidBase.h"
#include "account/KidLibrary.h"
#include "account/XmlFileWriter.h"

namespace {

// A few record texts only, so that a history puts back texts it had before:
// a record of the same text is a new record, which the writers must not take
// for the old one.
std::string SomeRecord(std::mt19937& pRandom) { return "0|2|1|" + std::to_string(pRandom() % 5) + ",0,0|1,1,1|1,1,1|1,1,1"; }

}  // namespace

// Saves handed to the background while the library changes the kids' drawings
// in every way it can (and the record is changed behind it, as a merge does):
// once the saves are written, the file is the one a write of the whole record
// from scratch gives, whatever the history.
TEST_F(AccountTest, BackgroundSavesOfSharedRecordsWriteTheWholeRecordAfterAnyHistory) {
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    AccountManager& account = AccountManager::Instance();
    KidLibrary& library = KidLibrary::Instance();
    library.CreateKid("Zoe", false);
    // The current kid is chosen (CurrentKid() picks one without saving) before any comparison.
    library.SelectKid(account.CurrentKid());
    const auto shelf = [&] { return random() % 3 ? KidLibrary::Shelf::Liberty : KidLibrary::Shelf::Tuto; };
    const auto someRecordOf = [&](KidLibrary::Shelf pShelf) {
        const RecordList records = library.Records(pShelf);
        return records.empty() ? SomeRecord(random) : records[random() % records.size()];
    };
    const std::vector<std::function<void()>> changes{
        [&] { library.AddDrawing(shelf(), SomeRecord(random)); },
        [&] {
            const auto which = shelf();
            library.ReplaceDrawing(which, someRecordOf(which), SomeRecord(random));
        },
        [&] {
            const auto which = shelf();
            library.DeleteDrawing(which, someRecordOf(which));
        },
        [&] {
            library.RewriteRecords(shelf(), [&](std::vector<std::string>& pRecords) {
                if (pRecords.empty()) return false;
                pRecords[random() % pRecords.size()] = SomeRecord(random);
                return true;
            });
        },
        [&] { library.SelectKid(account.ListKids(false)[random() % account.ListKids(false).size()]); },
        [&] {
            // Behind the library, as a merge of an answer does: the same texts as new records.
            std::lock_guard lock(account.Mutex());
            auto& records = account.CurrentKid()->state->LibertyList;
            records = records.ToVector();
            account.SaveUserDataInBackground();
        },
        [&] {
            Advance(1);
            library.RenameKid(account.CurrentKid(), "Kid " + std::to_string(random() % 3));
        },
    };
    for (int step = 0; step < 600; ++step) {
        changes[random() % changes.size()]();
        if (random() % 4 == 0) {
            account.WaitForSaves();
            std::lock_guard lock(account.Mutex());
            ASSERT_EQ(ReadBytes(DataFile()), FileManager::FileBytes(*account.user)) << "seed " << seed << ", step " << step;
        }
    }
    account.WaitForSaves();
    std::lock_guard lock(account.Mutex());
    EXPECT_EQ(ReadBytes(DataFile()), FileManager::FileBytes(*account.user)) << "seed " << seed;
}

// A kid's form taken by the identity of its records: the same records give the
// same fingerprint; a record changed, put back with the same text, moved or
// removed gives another, as does any other field.
TEST(IdentityFingerprint, TellsEveryChangeOfAKidAndNothingElse) {
    const auto formOf = [](const KidData& pKid) {
        XmlFileWriter form = XmlFileWriter::IdentityFingerprinting();
        pKid.WriteFile(form, "Kid");
        return form.Fingerprint();
    };
    struct Case {
        const char* name;
        std::function<void(KidData&)> change;
        bool same;
    };
    const std::vector<Case> cases{
        {"nothing", [](KidData&) {}, true},
        {"a copy of the state", [](KidData& pKid) { pKid.state = std::make_shared<KidState>(*pKid.state); }, true},
        {"a record of the same text", [](KidData& pKid) { pKid.state->LibertyList.Set(0, "0|a"); }, false},
        {"a record added", [](KidData& pKid) { pKid.state->TutoList.push_back("0|c"); }, false},
        {"two records swapped",
         [](KidData& pKid) {
             RecordList& list = pKid.state->LibertyList;
             const std::string first = list[0];
             list.erase(list.begin());
             list.push_back(first);
         },
         false},
        {"a record moved to the other shelf",
         [](KidData& pKid) {
             pKid.state->TutoList.push_back(pKid.state->LibertyList[1]);
             pKid.state->LibertyList.pop_back();
         },
         false},
        {"the name", [](KidData& pKid) { pKid.firstname = "Tom"; }, false},
        {"the send flag", [](KidData& pKid) { pKid.flagSend = KidFlagSend::STATE_SEND; }, false},
        {"the play time", [](KidData& pKid) { pKid.state->totalTime = 7; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KidData kid;
        kid.firstname = "Zoe";
        kid.state->LibertyList = {"0|a", "0|b"};
        const KidData before = kid;
        const auto beforeState = std::make_shared<KidState>(*kid.state);
        const std::uint64_t form = formOf(kid);
        c.change(kid);
        EXPECT_EQ(formOf(kid) == form, c.same);
        EXPECT_TRUE(beforeState->LibertyList == (std::vector<std::string>{"0|a", "0|b"}));
    }
}

// The revisions a save's chain asks for come from the bases kept in memory,
// and a base file changed behind them (another run, a hand) is read again.
TEST_F(AccountTest, AKidBaseChangedBehindTheKeptOneIsReadAgain) {
    AccountManager::Instance();
    KidBase base;
    base.revision = "r1";
    base.LibertyList = {"0|a"};
    ASSERT_TRUE(KidBase::Save("kid1", base));
    const auto kept = KidBase::Peek("kid1");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->revision, "r1");
    EXPECT_EQ(KidBase::Peek("kid1"), kept);

    struct Case {
        const char* name;
        std::function<void()> change;
        std::optional<std::string> revision;
    };
    const std::vector<Case> cases{
        {"saved again", [] {
             KidBase next;
             next.revision = "r2";
             KidBase::Save("kid1", next);
         },
         "r2"},
        {"rewritten behind the kept one", [this] {
             KidBase other;
             other.revision = "r3-written-elsewhere";
             other.LibertyList = {"0|a", "0|b"};
             WriteBytes(*KidBase::PathOf("kid1"), FileManager::FileBytes(other));
         },
         "r3-written-elsewhere"},
        {"damaged", [this] { WriteBytes(*KidBase::PathOf("kid1"), "not a base"); }, std::nullopt},
        {"removed", [] { KidBase::Remove("kid1"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const auto peeked = KidBase::Peek("kid1");
        const auto loaded = KidBase::Load("kid1");
        EXPECT_EQ(peeked ? std::optional<std::string>(peeked->revision) : std::nullopt, c.revision);
        EXPECT_EQ(loaded ? std::optional<std::string>(loaded->revision) : std::nullopt, c.revision);
    }
}
