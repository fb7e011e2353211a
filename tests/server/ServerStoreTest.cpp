// The store across restarts and shared by several server processes.
#include <filesystem>

#include "SchemaMigrations.h"
#include "ServerTestBase.h"

namespace {

class ServerStoreTest : public ServerTestBase {};
TESSARY_ON_BOTH_STORES(ServerStoreTest);

TEST_P(ServerStoreTest, EverythingStaysAcrossARestartAndTheSchemaIsAppliedOnce) {
    const std::string token = Enter(*server, "steady@example.org");
    ASSERT_EQ(Chain(*server, Json::array({CreateKid(token, "Kid", KidStateWith("0|1|1|1,0,0|1,0,0"))})).status, 200);
    const std::string data = server->DataFolder();
    EXPECT_TRUE(server->Stop());

    const auto again = StartServer({}, data);
    const Reply fetched = Fetch(*again, token);
    ASSERT_EQ(fetched.status, 200);
    ASSERT_EQ(fetched.body["kids"].size(), 1u);
    EXPECT_EQ(DrawingsOf(fetched.body["kids"][0]), std::vector<std::string>{"0|1|1|1,0,0|1,0,0"});
    EXPECT_FALSE(Enter(*again, "steady@example.org").empty());
    // One row per step, each step once.
    const auto versions = Query(*again, "SELECT version FROM schema_migrations ORDER BY version");
    ASSERT_EQ(versions.size(), static_cast<std::size_t>(SchemaMigrations::LatestVersion()));
    for (std::size_t i = 0; i < versions.size(); ++i) EXPECT_EQ(versions[i][0], std::to_string(i + 1));
}

// Several server processes behind one address share a PostgreSQL store.
class SharedStoreTest : public ServerTestBase {};
// Runs on PostgreSQL alone, the store that the processes can share over a connection.
INSTANTIATE_TEST_SUITE_P(Store, SharedStoreTest, ::testing::Values("postgresql"),
                         [](const auto& pInfo) { return pInfo.param; });

// The token from the first server is used on the second, and the kid made there is read back
// through the first. Neither may rely on what it holds in memory.
TEST_P(SharedStoreTest, TwoServersOnOneStoreServeTheSameAccounts) {
    const auto second = StartServer();
    const std::string token = Enter(*server, "shared@example.org");
    ASSERT_EQ(Chain(*second, Json::array({CreateKid(token, "Kid")})).status, 200);
    const Reply fetched = Fetch(*server, token);
    ASSERT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body["kids"].size(), 1u);
    EXPECT_FALSE(Enter(*second, "shared@example.org").empty());
}

}  // namespace

// The write-ahead log of a SQLite store is copied into its file as it grows,
// while the server runs (after the write turn, not inside it).
class SqliteLogTest : public ServerTestBase {};
INSTANTIATE_TEST_SUITE_P(Store, SqliteLogTest, ::testing::Values("sqlite"),
                         [](const auto& pInfo) { return pInfo.param; });

TEST_P(SqliteLogTest, TheLogReachesTheFileWhileTheServerRuns) {
    const std::string token = Enter(*server, "log@example.org");
    std::string drawing = "0|20|12";
    for (int t = 0; t < 480; ++t) drawing += t % 3 == 0 ? "|0.9137255,0.3882353,0.1686275" : "|1,1,1";
    std::string id;
    // About 6 MB of states, more than the 1000 pages after which the log is copied.
    for (int round = 0; round < 400; ++round) {
        const std::string state = KidStateWith(std::to_string(round) + drawing.substr(1));
        const Json change = id.empty() ? CreateKid(token, "Kid", state)
                                       : Json{{"method", "PUT"},
                                              {"resource", "/kids/" + id},
                                              {"body", UpdateKid(token, "Kid", Json{{"state", state}})}};
        const Reply reply = Chain(*server, Json::array({change}));
        ASSERT_EQ(reply.status, 200) << reply.text;
        id = reply.body["results"][0]["body"]["kid"].value("id", id);
    }
    const auto file = std::filesystem::file_size(server->DataFolder() + "/tessary.db");
    EXPECT_GT(file, 100u * 1024u) << "the kid's state is in the file, not only in the log";
}
