#include <set>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "SyncTestSupport.h"
#include "account/AccountSync.h"
#include "account/ConstantPath.h"
#include "account/FileManager.h"
#include "account/KidBase.h"
#include "account/KidState.h"
#include "account/KidLibrary.h"

namespace {

using Shelf = KidLibrary::Shelf;

std::set<std::string> RecordsOn(const std::filesystem::path& pFolder, bool pSync = true) {
    std::set<std::string> records;
    SyncTest::OnDevice(pFolder, pSync, [] {
        if (AccountManager::Instance().IsConnected()) KidLibrary::Instance().QueueSync();
    });
    SyncTest::OnDevice(pFolder, false, [&] {
        for (const auto& kid : AccountManager::Instance().ListKids(false)) {
            for (const auto& record : KidLibrary::Instance().Records(Shelf::Liberty, kid)) records.insert(record);
        }
    });
    return records;
}

int KidsNamed(const std::filesystem::path& pFolder, const std::string& pName) {
    int count = 0;
    SyncTest::OnDevice(pFolder, false, [&] {
        for (const auto& kid : AccountManager::Instance().ListKids(false)) count += kid->firstname == pName ? 1 : 0;
    });
    return count;
}

void Add(const std::filesystem::path& pFolder, bool pOnline, const std::string& pRecord) {
    SyncTest::OnDevice(pFolder, pOnline, [&] { KidLibrary::Instance().AddDrawing(Shelf::Liberty, pRecord); });
}

std::shared_ptr<KidData> KidNamed(const std::string& pName) {
    for (const auto& kid : AccountManager::Instance().ListKids(false)) {
        if (kid->firstname == pName) return kid;
    }
    return nullptr;
}

// On pFolder, online: pAct with the kid of that name made current.
void OnKid(const std::filesystem::path& pFolder, const std::string& pName, const std::function<void()>& pAct) {
    SyncTest::OnDevice(pFolder, true, [&] {
        KidLibrary::Instance().SelectKid(KidNamed(pName));
        pAct();
    });
}

}  // namespace

// The faults a family met with two devices and one server, each a case on the
// real server: what must hold now.
TEST_P(SyncTest, WhatAFamilyMetWithTwoDevicesHoldsNow) {
    const std::string family = "faults@example.org";
    const auto a = Folder("tabletA");
    const auto b = Folder("tabletB");
    LogIn(a, family);
    LogIn(b, family);

    // 1. Last save wins: B saves while A, open from before, saves another.
    Add(b, true, "0|from-b");
    Add(a, true, "0|from-a");
    EXPECT_EQ(RecordsOn(a), (std::set<std::string>{"0|from-a", "0|from-b"}));
    EXPECT_EQ(RecordsOn(b), (std::set<std::string>{"0|from-a", "0|from-b"}));
    // ... and two devices editing one drawing offline keep both versions.
    OnDevice(a, false, [] { KidLibrary::Instance().ReplaceDrawing(Shelf::Liberty, "0|from-a", "1|a-edit"); });
    OnDevice(b, false, [] { KidLibrary::Instance().ReplaceDrawing(Shelf::Liberty, "0|from-a", "1|b-edit"); });
    const std::set<std::string> bothEdits{"1|a-edit", "1|b-edit", "0|from-b"};
    RecordsOn(a);
    EXPECT_EQ(RecordsOn(b), bothEdits);
    EXPECT_EQ(RecordsOn(a), bothEdits);

    // 2. A refused sub-request settles nothing: a kid the server does not know (404)
    // keeps its drawings and goes back as a new kid.
    OnDevice(a, true, [] {
        std::lock_guard lock(AccountManager::Instance().Mutex());
        const auto kid = AccountManager::Instance().CurrentKid();
        kid->id = "no-such-kid";
        kid->SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
    });
    EXPECT_EQ(RecordsOn(a), bothEdits);
    EXPECT_EQ(RecordsOn(b), bothEdits);

    // 3. Logging out loses nothing the server never got: it comes back at the next login.
    OnDevice(a, false, [] { KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|before-logout"); });
    OnDevice(a, false, [] {
        EXPECT_TRUE(AccountManager::Instance().HasUnsentChanges());
        AccountManager::Instance().LogOut();
    });
    EXPECT_TRUE(RecordsOn(a, false).empty());
    LogIn(a, family);
    EXPECT_TRUE(RecordsOn(a).count("0|before-logout"));
    EXPECT_TRUE(RecordsOn(b).count("0|before-logout"));

    // 4. A deletion is sent and reaches the other device.
    OnDevice(a, true, [] { KidLibrary::Instance().DeleteDrawing(Shelf::Liberty, "0|from-b"); });
    EXPECT_FALSE(RecordsOn(b).count("0|from-b"));
    EXPECT_FALSE(RecordsOn(a).count("0|from-b"));

    // 6. A server restored from an older copy gets the device's newer drawings back,
    // also those of a kid made after the copy, which stays one kid; and a drawing
    // deleted on the restored server is deleted everywhere.
    KeepServerCopy();
    Add(a, true, "0|after-the-copy");
    OnDevice(a, true, [] {
        KidLibrary::Instance().CreateKid("Late", true);
        KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|late-kid");
        KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|late-kid-2");
    });
    EXPECT_TRUE(RecordsOn(b).count("0|late-kid"));
    RestoreServerCopy();
    EXPECT_TRUE(RecordsOn(a).count("0|after-the-copy"));
    EXPECT_TRUE(RecordsOn(b).count("0|after-the-copy"));
    EXPECT_TRUE(RecordsOn(b).count("0|late-kid"));
    OnDevice(b, true, [] {
        for (const auto& kid : AccountManager::Instance().ListKids(false)) {
            if (kid->firstname == "Late") KidLibrary::Instance().SelectKid(kid);
        }
        KidLibrary::Instance().DeleteDrawing(Shelf::Liberty, "0|late-kid-2");
    });
    const auto onA = RecordsOn(a);
    EXPECT_TRUE(onA.count("0|late-kid"));
    EXPECT_FALSE(onA.count("0|late-kid-2"));
    EXPECT_FALSE(RecordsOn(b).count("0|late-kid-2"));
    EXPECT_EQ(KidsNamed(a, "Late"), 1);
    EXPECT_EQ(KidsNamed(b, "Late"), 1);

    // 6. A session the server no longer knows keeps every change and asks for a new login.
    RestartServer();
    OnDevice(a, true, [] {
        std::lock_guard lock(AccountManager::Instance().Mutex());
        AccountManager::Instance().user->token = "a-session-the-server-never-made";
        KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|while-refused");
    });
    OnDevice(a, false, [] {
        EXPECT_TRUE(AccountManager::Instance().SessionRefused() || AccountManager::Instance().HasUnsentChanges());
    });
    LogIn(a, family);
    // The new login merged the pending change in and sent it: a new device gets it.
    const auto c = Folder("tabletC");
    LogIn(c, family);
    EXPECT_TRUE(RecordsOn(c, false).count("0|while-refused"));
    EXPECT_TRUE(RecordsOn(b).count("0|while-refused"));

    // 8. The account file is for this user alone.
    EXPECT_EQ(std::filesystem::status(a / "DataFile.xml").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// 7. "I have an account" with an e-mail the server does not know makes no account.
TEST_P(SyncTest, AnUnknownEmailOnTheExistingAccountTabIsTold) {
    FreshProcess();
    HeadlessPlatform platform(Folder("device"));
    Scene scene("login", &platform.Clock());
    std::optional<ResponseRequest> answer;
    RequestManager::Instance().RequestEnter("nobody@example.org", "a good password",
                                            [&](const ResponseRequest& pResponse) { answer = pResponse; }, false);
    for (int frame = 0; frame < 6000 && !answer; ++frame) {
        platform.Clock().Advance(1.0 / 60.0);
        scene.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->SuccessRequest());
    EXPECT_EQ(answer->ErrorKind(), RequestError::NotFound);
    EXPECT_FALSE(AccountManager::Instance().IsConnected());
    FreshProcess();
}

// The fetch of a save's chain leaves out the kid the chain has just stored (an
// update, or the creation of a kid the server did not have): the device is
// current on it, and a large kid would come back whole at every save.
TEST_P(SyncTest, AChainsFetchLeavesOutTheKidItJustStored) {
    for (const bool created : {true, false}) {
        SCOPED_TRACE(created ? "creation" : "update");
        const auto a = Folder(created ? "tabletNew" : "tablet");
        LogIn(a, created ? "new@example.org" : "current@example.org");
        if (!created) Add(a, true, "0|stored-first");
        Add(a, false, "0|saved-offline");
        std::optional<std::string> answer;
        bool pendingAfter = true;
        OnDevice(a, true, [&] {
            RequestManager::Instance().RequestChain(
                [&](const ResponseRequest& pResponse) {
                    if (pResponse.SuccessRequest()) answer = pResponse.Response();
                    pendingAfter = AccountManager::Instance().HasUnsentChanges();
                },
                RequestChainType::ChainAndFetch);
        });
        ASSERT_TRUE(answer);
        const auto results = nlohmann::ordered_json::parse(*answer)["results"];
        ASSERT_EQ(results.size(), 2u) << *answer;
        EXPECT_EQ(results[0]["method"], created ? "POST" : "PUT");
        EXPECT_EQ(results[0]["status"], 200);
        ASSERT_EQ(results[1]["resource"], "/fetch");
        const auto& kids = results[1]["body"]["kids"];
        ASSERT_EQ(kids.size(), 1u) << *answer;
        EXPECT_EQ(kids[0]["id"], results[0]["body"]["kid"]["id"]);
        EXPECT_EQ(kids[0]["unchanged"], true) << *answer;
        EXPECT_FALSE(kids[0].contains("state"));
        // Nothing left to send: the kid does not go out a second time.
        EXPECT_FALSE(pendingAfter);
        std::set<std::string> expected{"0|saved-offline"};
        if (!created) expected.insert("0|stored-first");
        EXPECT_EQ(RecordsOn(a), expected);
    }
}

// A chain whose answer is lost (the app stops waiting while the server stores
// it) goes again, as it was, under its id: the server answers it with its first
// answer, instead of a conflict that would send the whole kid back.
TEST_P(SyncTest, AChainWhoseAnswerWasLostGoesAgainUnderItsId) {
    const auto a = Folder("tablet");
    const std::string family = "lost@example.org";
    LogIn(a, family);
    Add(a, true, "0|stored-first");
    std::string token;
    // Enough that the server takes a while to store them.
    constexpr int kDrawings = 2000;
    const std::string drawing = "0|16|15" + std::string(2000, '1');
    FreshProcess();
    {
        HeadlessPlatform platform(a);
        Scene scene("device", &platform.Clock());
        AccountManager& account = AccountManager::Instance();
        const auto kid = account.CurrentKid();
        token = account.TokenAccount().value_or("");
        {
            std::lock_guard lock(account.Mutex());
            for (int i = 0; i < kDrawings; ++i) kid->state->LibertyList.push_back(drawing + std::to_string(i));
            kid->state->LibertyList.push_back("0|the-last");
            kid->SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
            kid->flagSend = KidFlagSend::STATE_NONE;
        }
        // Frames of real milliseconds build and send the chain; then one of 30 s
        // makes the app give up on its answer while the server is still at it.
        std::optional<ResponseRequest> first;
        RequestManager::Instance().RequestChain([&](const ResponseRequest& pResponse) { first = pResponse; },
                                                RequestChainType::ChainAndFetch);
        auto& transport = TaskManager::Instance().asyncHttpRequest;
        for (int frame = 0; frame < 3000 && !transport.Busy(); ++frame) {
            platform.Clock().Advance(1.0 / 60.0);
            scene.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(transport.Busy());
        for (int frame = 0; frame < 5; ++frame) {
            platform.Clock().Advance(1.0 / 60.0);
            scene.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        platform.Clock().Advance(30.0);
        scene.RunFrame();
        for (int frame = 0; frame < 3000 && !first; ++frame) {
            platform.Clock().Advance(1.0 / 60.0);
            scene.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(first);
        ASSERT_FALSE(first->SuccessRequest()) << "the answer came before the app stopped waiting";
        EXPECT_EQ(first->Error(), "timeOut");
        // The server stored it all the same.
        httplib::Client client(server->Origin());
        std::size_t stored = 0;
        for (int i = 0; i < 200 && stored < kDrawings + 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto fetched = client.Get("/api/fetch?token=" + token);
            if (!fetched || fetched->status != 200) continue;
            const auto kids = nlohmann::ordered_json::parse(fetched->body)["kids"];
            if (kids.size() == 1) stored = FileManager::DeserializeDataFromString<KidState>(kids[0]["state"].get<std::string>())->LibertyList.size();
        }
        ASSERT_EQ(stored, static_cast<std::size_t>(kDrawings + 2));
        // The next sync: the same chain first, answered as the first time.
        const std::size_t receivedBefore = transport.receivedBytes;
        KidLibrary::Instance().QueueSync();
        ASSERT_TRUE(DrainRequests());
        EXPECT_LT(transport.receivedBytes - receivedBefore, 20000u);
        EXPECT_FALSE(account.HasUnsentChanges());
    }
    FreshProcess();
    const auto c = Folder("newTablet");
    LogIn(c, family);
    EXPECT_EQ(RecordsOn(c, false).size(), static_cast<std::size_t>(kDrawings + 2));
}

// A deletion made after the copy that the server was put back from is not
// undone by it: the device that made it sends it again, also when a device that
// never heard of it synced first. What was drawn since on such a device stays.
TEST_P(SyncTest, ADeletionMadeAfterARestoredCopyStaysDeleted) {
    struct Case {
        const char* name;
        // On tablet A, after the copy was taken and before it is put back.
        std::function<void(const std::filesystem::path&)> deleteOnA;
        // On tablet B, which never heard of the deletion, after the restore.
        std::function<void(const std::filesystem::path&)> drawOnB;
        std::set<std::string> gone;
        std::set<std::string> kept;
        int kidsNamedLate;
    };
    const std::vector<Case> cases = {
        {"a drawing",
         [](const auto& pA) { OnKid(pA, "Late", [] { KidLibrary::Instance().DeleteDrawing(Shelf::Liberty, "0|doomed"); }); },
         nullptr, {"0|doomed"}, {"0|kept", "0|late"}, 1},
        {"a kid", [](const auto& pA) { OnDevice(pA, true, [] { KidLibrary::Instance().DeleteKid(KidNamed("Late")); }); },
         nullptr, {"0|doomed", "0|late"}, {"0|kept"}, 0},
        {"a kid drawn on since by a device that never heard of it",
         [](const auto& pA) { OnDevice(pA, true, [] { KidLibrary::Instance().DeleteKid(KidNamed("Late")); }); },
         [](const auto& pB) { OnKid(pB, "Late", [] { KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|drawn-after"); }); },
         {"0|doomed", "0|late"}, {"0|kept", "0|drawn-after"}, 1},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string suffix = std::to_string(index++);
        const auto a = Folder("restoreA" + suffix);
        const auto b = Folder("restoreB" + suffix);
        const std::string family = "restore" + suffix + "@example.org";
        LogIn(a, family);
        Add(a, true, "0|kept");
        OnDevice(a, true, [] {
            KidLibrary::Instance().CreateKid("Late", true);
            KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|late");
            KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|doomed");
        });
        LogIn(b, family);
        KeepServerCopy();
        test.deleteOnA(a);
        RestoreServerCopy();
        if (test.drawOnB) test.drawOnB(b);
        for (int round = 0; round < 2; ++round) {
            RecordsOn(b);
            RecordsOn(a);
        }
        for (const auto& folder : {a, b}) {
            SCOPED_TRACE(folder.filename().string());
            const auto records = RecordsOn(folder);
            for (const auto& record : test.gone) EXPECT_FALSE(records.count(record)) << record;
            for (const auto& record : test.kept) EXPECT_TRUE(records.count(record)) << record;
            EXPECT_EQ(KidsNamed(folder, "Late"), test.kidsNamedLate);
        }
    }
}

// A kid the restored copy lacks is stored again by the first device that sends
// it, after the whole line of that device's base: a device whose base is older
// on that line still takes the deletions made since.
TEST_P(SyncTest, AKidStoredAgainAfterARestoreKeepsItsLine) {
    const auto a = Folder("lineA");
    const auto b = Folder("lineB");
    const std::string family = "line@example.org";
    LogIn(a, family);
    LogIn(b, family);
    KeepServerCopy();
    OnDevice(a, true, [] {
        KidLibrary::Instance().CreateKid("Late", true);
        KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|x");
        KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|y");
    });
    EXPECT_TRUE(RecordsOn(b).count("0|y"));
    OnKid(a, "Late", [] { KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|z"); });
    RestoreServerCopy();
    OnDevice(a, false, [] {
        KidLibrary::Instance().SelectKid(KidNamed("Late"));
        KidLibrary::Instance().DeleteDrawing(Shelf::Liberty, "0|y");
    });
    const auto onA = RecordsOn(a);
    const auto onB = RecordsOn(b);
    for (const auto& records : {onA, onB}) {
        EXPECT_FALSE(records.count("0|y"));
        EXPECT_TRUE(records.count("0|x"));
        EXPECT_TRUE(records.count("0|z"));
    }
    EXPECT_EQ(RecordsOn(a), onB);
}

// Over stores put back from older copies the server can come to hold two kids
// of one name, the same kid to it: one a device deleted a drawing from, and
// one made again from a copy that still had that drawing. When the device
// meets the latter, the drawing it deleted stays deleted there too and the
// deletion goes out, also when the device has deleted its kid of that name
// since; a kid of another name keeps everything.
TEST_P(SyncTest, AKidOfTheSameNameMadeAgainElsewhereLeavesOutWhatWasDeletedHere) {
    struct Case {
        const char* name;
        const char* otherName;
        bool kidDeletedHere;
        std::set<std::string> kept;
        bool pending;
    };
    const std::vector<Case> cases = {
        {"the same name", "Twin", false, {"0|other"}, true},
        {"the same name in other letters", "TWIN", false, {"0|other"}, true},
        {"another name", "Other", false, {"0|gone", "0|other"}, false},
        {"the same name, its kid deleted here since", "twin", true, {"0|other"}, true},
        {"another name, its kid deleted here since", "Other", true, {"0|gone", "0|other"}, false},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto a = Folder("twinA" + std::to_string(index++));
        LogIn(a, "twin" + std::to_string(index) + "@example.org");
        OnDevice(a, true, [] {
            KidLibrary::Instance().CreateKid("Twin", true);
            KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|gone");
            KidLibrary::Instance().AddDrawing(Shelf::Liberty, "0|stays");
        });
        OnKid(a, "Twin", [] { KidLibrary::Instance().DeleteDrawing(Shelf::Liberty, "0|gone"); });
        if (test.kidDeletedHere) {
            OnDevice(a, true, [] { KidLibrary::Instance().DeleteKid(KidNamed("Twin")); });
            ASSERT_EQ(KidsNamed(a, "Twin"), 0);
        }
        OnDevice(a, false, [&] {
            AccountSync::DecodedFetch fetch;
            fetch.hasKids = true;
            {
                std::lock_guard lock(AccountManager::Instance().Mutex());
                for (const auto& kid : AccountManager::Instance().ListKids(false)) {
                    AccountSync::RemoteKid known;
                    known.kid = std::make_shared<KidData>();
                    known.kid->id = kid->id;
                    known.revision = KidBase::Peek(*kid->id)->revision;
                    known.unchanged = true;
                    fetch.remote.push_back(known);
                }
            }
            AccountSync::RemoteKid other;
            other.kid = std::make_shared<KidData>();
            other.kid->id = "madeAgainElsewhere";
            other.kid->firstname = test.otherName;
            other.kid->state = std::make_shared<KidState>();
            other.kid->state->LibertyList = std::vector<std::string>{"0|gone", "0|other"};
            other.revision = "revisionElsewhere";
            fetch.remote.push_back(other);
            fetch.kids.push_back(other.kid);
            ASSERT_TRUE(AccountSync::ApplyFetch(fetch, nullptr));
            std::lock_guard lock(AccountManager::Instance().Mutex());
            bool found = false;
            for (const auto& kid : AccountManager::Instance().ListKids(false)) {
                if (kid->id != std::optional<std::string>("madeAgainElsewhere")) continue;
                found = true;
                const auto& records = kid->state->LibertyList;
                EXPECT_EQ(std::set<std::string>(records.begin(), records.end()), test.kept);
                const bool pending = kid->flagSend == KidFlagSend::STATE_NONE && kid->FlagUpdate() != KidFlagUpdate::STATE_NONE;
                EXPECT_EQ(pending, test.pending);
            }
            EXPECT_TRUE(found);
        });
    }
}
