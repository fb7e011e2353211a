/*
 * Drives KidLibrary against a test server and follows each change from the model through the
 * account file and the kid's flag to the server's copy. Changes return before their chain is done,
 * so the tests use RunUntil to run the pipeline until TaskManager is idle before they look at the
 * server. The managers are singletons shared with the fixture, which is why both tests log in
 * first.
 */
#include <algorithm>

#include "PipelineTestSupport.h"
#include "account/KidLibrary.h"
#include "account/TaskManager.h"

namespace {
// The name must match exactly, so "Zoe" and "Zoé" are different kids here; the rename check relies
// on that.
std::optional<KidMessage> ServerKid(ApiTestServer& pServer, const std::string& pName) {
    for (const auto& kid : pServer.KidsOf("ann@example.org")) {
        if (kid.firstName == pName) return kid;
    }
    return std::nullopt;
}

// An unknown kid, one without a state and one without records all give an empty list.
std::vector<std::string> ServerRecordsOf(ApiTestServer& pServer, const std::string& pName) {
    const auto kid = ServerKid(pServer, pName);
    return kid && kid->state ? kid->state->LibertyList : std::vector<std::string>();
}
}  // namespace

// Every change goes through the library: the model changes, the file is written,
// the kid is flagged, one chain goes out and the observers hear of it.
TEST_F(PipelineTest, EveryKidChangeIsSavedFlaggedSentAndTold) {
    LogIn("ann@example.org");
    AccountManager& account = AccountManager::Instance();
    KidLibrary& library = KidLibrary::Instance();
    int told = 0;
    // The observer writes to a local counter by reference, which is why it is removed again at the
    // end.
    const auto observer = library.AddChangeObserver([&] { ++told; });
    const auto zoe = library.CreateKid("Zoe", true);
    ASSERT_TRUE(zoe);
    EXPECT_EQ(account.CurrentKid(), zoe);
    EXPECT_EQ(zoe->FlagUpdate(), KidFlagUpdate::STATE_CREATE);

    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // Each step starts from the list the one before it left, so their order matters. New drawings
    // go to the front, and so does an edited one: with 0|b, 0|a on the shelf, editing 0|a gives
    // 1|a2, 0|b.
    const std::vector<Step> steps{
        {"add", [&] { library.AddDrawing(KidLibrary::Shelf::Liberty, "0|a"); }, {"0|a"}},
        {"add first", [&] { library.AddDrawing(KidLibrary::Shelf::Liberty, "0|b"); }, {"0|b", "0|a"}},
        {"edit", [&] { library.ReplaceDrawing(KidLibrary::Shelf::Liberty, "0|a", "1|a2"); }, {"1|a2", "0|b"}},
        {"delete", [&] { library.DeleteDrawing(KidLibrary::Shelf::Liberty, "0|b"); }, {"1|a2"}},
    };
    std::string written = ReadBytes(DataFile());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = told;
        step.change();
        // One change tells the observers once, before any answer from the server has been waited
        // for.
        EXPECT_EQ(told, before + 1);
        EXPECT_EQ(library.Records(KidLibrary::Shelf::Liberty), step.expected);
        // On disk as soon as the save on its way is written.
        AccountManager::Instance().WaitForSaves();
        const std::string file = ReadBytes(DataFile());
        EXPECT_NE(file, written);
        written = file;
        // Looked at before RunUntil drives the chain to its end, while the change is still waiting
        // to be sent.
        EXPECT_NE(zoe->FlagUpdate(), KidFlagUpdate::STATE_NONE);
        ASSERT_TRUE(RunUntil([] { return TaskManager::Instance().Idle(); }));
        EXPECT_EQ(ServerRecordsOf(*server, "Zoe"), step.expected);
    }
    library.RenameKid(zoe, "Zoé");
    ASSERT_TRUE(RunUntil([] { return TaskManager::Instance().Idle(); }));
    EXPECT_TRUE(ServerKid(*server, "Zoé"));
    EXPECT_FALSE(ServerKid(*server, "Zoe"));
    const auto tom = library.CreateKid("Tom", false);
    library.DeleteKid(zoe);
    // Deleting the current kid must not leave the account without one: the remaining kid takes its
    // place.
    EXPECT_EQ(account.CurrentKid(), tom);
    ASSERT_TRUE(RunUntil([] { return TaskManager::Instance().Idle(); }));
    EXPECT_TRUE(ServerKid(*server, "Tom"));
    EXPECT_FALSE(ServerKid(*server, "Zoé"));
    // The restart reads what was saved.
    Restart();
    EXPECT_EQ(AccountManager::Instance().CurrentKid()->firstname, "Tom");
    library.RemoveChangeObserver(observer);
}

// Changes made while a chain is on its way ride on one follow-up chain.
TEST_F(PipelineTest, ChangesDuringAChainGoOutInOneMoreChain) {
    LogIn("ann@example.org");
    KidLibrary& library = KidLibrary::Instance();
    library.CreateKid("Zoe", true);
    // Counted without waiting for the chain that carries the new kid, so the drawings below arrive
    // while work is still pending.
    const int chainsBefore = static_cast<int>(server->RequestsTo("/api/chain").size());
    for (int i = 0; i < 5; ++i) library.AddDrawing(KidLibrary::Shelf::Liberty, "0|" + std::to_string(i));
    ASSERT_TRUE(RunUntil([] { return TaskManager::Instance().Idle(); }));
    const int chains = static_cast<int>(server->RequestsTo("/api/chain").size()) - chainsBefore;
    // One chain that was already under way and one more for all that piled up meanwhile. A chain
    // per drawing would make five or more.
    EXPECT_LE(chains, 2);
    // Fewer chains must not mean lost changes: all five drawings have to arrive.
    EXPECT_EQ(ServerRecordsOf(*server, "Zoe").size(), 5u);
}
