// A chain carrying a "requestId" is applied once, however often it is sent and
// to whichever server process: the app sends a chain again when its answer was
// lost, and a balancer may hand the copy to another process.
#include <thread>

#include "ServerTestBase.h"

namespace {

// Sends chains that carry a request id more than once and compares the answers with what the store
// holds. The first sending is applied and its answers are remembered under the id; a copy gets
// those answers back, except that its fetch is read anew. The number of rows in the events table
// tells how often a chain was applied, since each chain here with an id holds at most one report.
// An id belongs to the content it first came with, and a chain refused for its session leaves no
// id behind.
class ChainRequestIdTest : public ServerTestBase {
protected:
    static Json Event(const std::string& pToken, int pNumber) {
        return Json{{"method", "POST"},
                    {"resource", "/events"},
                    {"body", Json{{"token", pToken}, {"event", Json{{"type", "drill"}, {"data", Json{{"n", pNumber}}}}}}}};
    }
    static Json FetchRequest(const std::string& pToken) {
        return Json{{"method", "GET"}, {"resource", "/fetch?token=" + pToken}};
    }
    // The id stands beside the list of requests, so it covers the chain as a whole and not one
    // request in it.
    static Json ChainBody(const std::string& pRequestId, const Json& pRequests) {
        return Json{{"requestId", pRequestId}, {"requests", pRequests}};
    }
    std::int64_t EventCount() const {
        // The count comes back as text in a cell that may be empty, hence the fallback to "0" and
        // the conversion.
        return std::stoll(Query(*server, "SELECT COUNT(*) FROM events").at(0).at(0).value_or("0"));
    }
};
TESSARY_ON_BOTH_STORES(ChainRequestIdTest);

// Both sendings use one unchanged body, and a kid is added between them. That kid tells a
// remembered answer from one worked out again: the creation must answer as before, the fetch must
// show the new kid.
TEST_P(ChainRequestIdTest, AChainSentAgainIsAnsweredAgainAndAppliedOnceItsFetchReadNow) {
    const std::string token = Enter(*server, "again@example.org");
    const Json body = ChainBody("tablet-1.chain-7", Json::array({CreateKid(token, "Léa"), Event(token, 1),
                                                                FetchRequest(token)}));
    const Reply first = Post(*server, "/api/chain", body);
    ASSERT_EQ(first.status, 200) << first.text;
    // Another device adds a kid before the copy comes.
    ASSERT_EQ(Chain(*server, Json::array({CreateKid(token, "Tom")})).status, 200);

    const Reply again = Post(*server, "/api/chain", body);
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(EventCount(), 1);
    EXPECT_EQ(again.body["results"][0], first.body["results"][0]) << "the kid's answer is the first one";
    EXPECT_EQ(again.body["results"][1], first.body["results"][1]);
    EXPECT_EQ(again.body["results"][2]["status"], 200);
    // Léa from the chain and Tom from the other device. An answer replayed from the first time
    // would hold only Léa.
    EXPECT_EQ(again.body["results"][2]["body"]["kids"].size(), 2u) << "the fetch is read again";
    EXPECT_EQ(Fetch(*server, token).body["kids"].size(), 2u) << "no twin of Léa";
}

// The chain changes a kid and then fetches, naming the revision the device had before the change.
// On the copy nothing is stored anew, yet the fetch must still treat the kid as just stored by
// this chain and answer as it did the first time.
TEST_P(ChainRequestIdTest, TheFetchOfACopySkipsTheKidItsChainStoredAsTheFirstOneDid) {
    const std::string token = Enter(*server, "revisions@example.org");
    const Reply created = Chain(*server, Json::array({CreateKid(token, "Léa", KidStateWith("0|1|1|1,0,0|1,0,0"))}));
    ASSERT_EQ(created.status, 200) << created.text;
    const Json kid = created.body["results"][0]["body"]["kid"];
    const std::string id = kid.value("id", "");
    const std::string revision = kid.value("revision", "");
    ASSERT_FALSE(revision.empty()) << kid;
    const Json change = {{"method", "PUT"},
                         {"resource", "/kids/" + id},
                         {"body", UpdateKid(token, "Léa", Json{{"revision", revision},
                                                               {"state", KidStateWith("1|1|1|0,1,0|0,1,0")}})}};
    const Json fetch = {{"method", "GET"}, {"resource", "/fetch?token=" + token + "&known=" + id + "." + revision}};
    const Json body = ChainBody("tablet-2.chain-1", Json::array({change, fetch}));

    const Reply first = Post(*server, "/api/chain", body);
    ASSERT_EQ(first.status, 200) << first.text;
    const Reply again = Post(*server, "/api/chain", body);
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(again.body["results"][1], first.body["results"][1]) << "the same fetch as the first time";
    // A fetch that names no known revision gives the kid in full. The change carried the revision
    // it started from, so its drawing replaced the stored one; a creation's would have joined it.
    EXPECT_EQ(DrawingsOf(Fetch(*server, token).body["kids"][0]), std::vector<std::string>{"1|1|1|0,1,0|0,1,0"});
}

TEST_P(ChainRequestIdTest, AnIdIsRefusedWhenMalformedOrWhenItCameWithAnotherChain) {
    const std::string token = Enter(*server, "refused@example.org");
    ASSERT_EQ(Post(*server, "/api/chain", ChainBody("once", Json::array({Event(token, 1)}))).status, 200);
    struct Case {
        const char* what;
        Json requestId;
        int status;
    };
    // The first case is well formed and conflicts with the chain already applied as "once", hence
    // 409. The others fail on the form of the id itself, hence 400.
    const std::vector<Case> cases = {
        {"the same id with another chain", "once", 409},
        {"an empty id", "", 400},
        {"an id of 129 characters", std::string(129, 'a'), 400},
        {"an id with a space", "two words", 400},
        {"an id with a quote", "it's", 400},
        {"a number", 12, 400},
    };
    for (const auto& c : cases) {
        // The report here is number 2 while "once" came with number 1, so this is a different
        // chain under a used id and not a copy.
        Json body = ChainBody("", Json::array({Event(token, 2)}));
        body["requestId"] = c.requestId;
        const Reply reply = Post(*server, "/api/chain", body);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.text;
        EXPECT_TRUE(reply.body.contains("error")) << c.what;
    }
    EXPECT_EQ(EventCount(), 1) << "none of them was applied";
}

TEST_P(ChainRequestIdTest, AChainRefusedForWantOfASessionIsNotRememberedAndAChainWithoutAnIdRunsEachTime) {
    const std::string token = Enter(*server, "plain@example.org");
    // The valid report comes first and the unknown token after it, so the counts below show that
    // neither the report nor the id was kept.
    const Json refused = ChainBody("refused-1", Json::array({Event(token, 1), FetchRequest("unknown-token")}));
    EXPECT_EQ(Post(*server, "/api/chain", refused).status, 401);
    EXPECT_EQ(Query(*server, "SELECT COUNT(*) FROM chain_requests").at(0).at(0), "0");
    EXPECT_EQ(EventCount(), 0);

    ASSERT_EQ(Chain(*server, Json::array({Event(token, 1)})).status, 200);
    ASSERT_EQ(Chain(*server, Json::array({Event(token, 1)})).status, 200);
    EXPECT_EQ(EventCount(), 2) << "without an id, the server cannot tell a copy from a new report";
}

TEST_P(ChainRequestIdTest, CopiesSentAtOnceToSeveralProcessesAreAppliedOnce) {
    // On SQLite the second process shares the first one's data folder.
    const auto second = StartServer({}, OnPostgres() ? "" : server->DataFolder());
    const std::string token = Enter(*server, "atonce@example.org");
    const Json body = ChainBody("burst-1", Json::array({Event(token, 1), FetchRequest(token)}));
    constexpr int kCopies = 12;
    // The list has its full size before the threads start, so each one writes to its own element
    // and nothing is moved.
    std::vector<int> statuses(kCopies);
    std::vector<std::thread> senders;
    for (int i = 0; i < kCopies; ++i) {
        senders.emplace_back([&, i] {
            // Even copies go to the first process and odd ones to the second, six each, so that
            // the two race for the same id.
            const ServerProcess& target = i % 2 == 0 ? *server : *second;
            auto client = target.Client();
            const auto result = client.Post("/api/chain", body.dump(), "application/json");
            // A missing answer is noted as 0 and then fails the comparison with 200 below, under
            // the number of its copy.
            statuses[static_cast<std::size_t>(i)] = result ? result->status : 0;
        });
    }
    for (auto& sender : senders) sender.join();
    for (int i = 0; i < kCopies; ++i) EXPECT_EQ(statuses[static_cast<std::size_t>(i)], 200) << "copy " << i;
    EXPECT_EQ(EventCount(), 1);
}

}  // namespace
