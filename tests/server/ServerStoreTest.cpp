// The store across restarts and shared by several server processes.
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
INSTANTIATE_TEST_SUITE_P(Store, SharedStoreTest, ::testing::Values("postgresql"),
                         [](const auto& pInfo) { return pInfo.param; });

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
