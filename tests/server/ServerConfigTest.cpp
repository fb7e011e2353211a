// What the server is told at start: options over the environment, and a
// clear refusal of settings it cannot run with.
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "ServerConfig.h"

namespace {

// The environment belongs to the whole test process, so the variables are cleared before and after
// each test. A value from the developer's shell or from another test would otherwise change what
// Parse returns.
class ServerConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TESSARY_API_KEY", "TESSARY_SERVER_PORT", "TESSARY_DATABASE_URL", "TESSARY_SERVER_DATA"}) {
            unsetenv(name);
        }
        // Parse refuses to run without a key, so the tests start with one and the last step of the
        // refusal test takes it away again.
        setenv("TESSARY_API_KEY", "0123456789abcdef0123456789abcdef", 1);
    }
    void TearDown() override {
        for (const char* name : {"TESSARY_API_KEY", "TESSARY_SERVER_PORT", "TESSARY_DATABASE_URL", "TESSARY_SERVER_DATA"}) {
            unsetenv(name);
        }
    }
};

TEST_F(ServerConfigTest, OptionsWinOverTheEnvironment) {
    setenv("TESSARY_SERVER_PORT", "9000", 1);
    setenv("TESSARY_SERVER_DATA", "/srv/tessary", 1);
    std::string error;
    // With no options the port and the data folder come from the environment, and the addresses of
    // the database and the outbox are derived from that folder.
    auto config = ServerConfig::Parse({}, error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->port, 9000);
    EXPECT_EQ(config->DatabaseAddress(), "sqlite:/srv/tessary/tessary.db");
    EXPECT_EQ(config->OutboxFolder(), "/srv/tessary/outbox");
    EXPECT_EQ(config->apiKey, "0123456789abcdef0123456789abcdef");

    // Both variables are still set here. Port 0 has to replace 9000, which also shows that 0
    // counts as a given value, and --database replaces the SQLite address derived from the data
    // folder.
    config = ServerConfig::Parse({"--port", "0", "--database", "postgresql://tessary@db/tessary", "--public-url",
                                  "https://tessary.example/"},
                                 error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->port, 0);
    EXPECT_EQ(config->DatabaseAddress(), "postgresql://tessary@db/tessary");
    // The public URL loses its trailing slash, and the port passed in is not added to it.
    EXPECT_EQ(config->LinkOrigin(8443), "https://tessary.example");
}

TEST_F(ServerConfigTest, LinksNameTheListeningAddressWithoutAPublicUrl) {
    std::string error;
    const auto local = ServerConfig::Parse({"--listen", "127.0.0.1"}, error);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->LinkOrigin(4321), "http://127.0.0.1:4321");
    const auto everywhere = ServerConfig::Parse({"--listen", "0.0.0.0"}, error);
    ASSERT_TRUE(everywhere);
    EXPECT_EQ(everywhere->LinkOrigin(80), "http://localhost:80");
}

TEST_F(ServerConfigTest, SettingsItCannotRunWithAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // The reasons are compared whole, so a changed wording in Parse has to be changed here too.
    // "http" is no number and fails as a bad value, while 70000 is a number and fails on the
    // range.
    const std::vector<Case> cases = {
        {{"--port", "http"}, "bad value for --port"},
        {{"--port", "70000"}, "--port takes 0 to 65535"},
        {{"--threads", "0"}, "bad value for --threads"},
        {{"--port"}, "--port needs a value"},
        {{"--api-key", "secret"}, "unknown option --api-key"},
        {{"--tls-cert", "cert.pem"}, "--tls-cert and --tls-key go together"},
        {{"--api-key-file", "/nonexistent/key"}, "bad value for --api-key-file"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ServerConfig::Parse(c.arguments, error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
    unsetenv("TESSARY_API_KEY");
    std::string error;
    EXPECT_FALSE(ServerConfig::Parse({}, error));
    EXPECT_NE(error.find("no API key"), std::string::npos);
    // The key is still unset, so help has to be handled before the key check. The error text holds
    // the message of the call before, and Parse must empty it: no config together with an empty
    // error is how a caller tells help from a refusal.
    EXPECT_FALSE(ServerConfig::Parse({"--help"}, error));
    EXPECT_TRUE(error.empty());
}

TEST_F(ServerConfigTest, TheUsageListsEveryLimitWithItsValueAndEachCanBeSet) {
    const std::string usage = ServerConfig::Usage();
    const ServerConfig defaults;
    struct Limit {
        const char* option;
        std::string value;
        std::function<long long(const ServerConfig&)> read;
    };
    // A new limit needs a row here to be covered. Its value should differ from the default, or the
    // second half of the loop would pass even if the option were ignored.
    const std::vector<Limit> limits = {
        {"--max-kids", "7", [](const ServerConfig& pConfig) { return pConfig.maxKidsPerAccount; }},
        {"--max-kid-bytes", "65536", [](const ServerConfig& pConfig) { return pConfig.maxKidBytesPerAccount; }},
        {"--max-events", "9", [](const ServerConfig& pConfig) { return pConfig.maxEventsPerDay; }},
        {"--max-tickets", "4", [](const ServerConfig& pConfig) { return pConfig.maxTicketsPerDay; }},
        {"--max-mails", "3", [](const ServerConfig& pConfig) { return pConfig.maxMailsPerDay; }},
        {"--max-accounts", "2", [](const ServerConfig& pConfig) { return pConfig.maxAccountsPerAddress; }},
        {"--max-reset-requests", "6", [](const ServerConfig& pConfig) { return pConfig.maxResetRequestsPerAddress; }},
        {"--max-answer", "4096", [](const ServerConfig& pConfig) { return static_cast<long long>(pConfig.maxAnswerBytes); }},
        {"--hash-threads", "2", [](const ServerConfig& pConfig) { return pConfig.hashThreads; }},
        {"--hash-queue", "0", [](const ServerConfig& pConfig) { return pConfig.hashQueueLength; }},
        {"--store-wait", "250", [](const ServerConfig& pConfig) { return pConfig.storeWaitMilliseconds; }},
        {"--statement-timeout", "900", [](const ServerConfig& pConfig) { return pConfig.statementTimeoutMilliseconds; }},
    };
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.option);
        // The two spaces and " VALUE" tie the match to the option's own entry, so that a mention
        // in another option's description or a longer option name does not count.
        const auto line = usage.find(std::string("  ") + limit.option + " VALUE");
        ASSERT_NE(line, std::string::npos) << usage;
        const std::string shown = "(" + std::to_string(limit.read(defaults)) + ")";
        // The search is cut to that one line, since the same number in parentheses may stand in
        // another option's line. A default of 5 has to appear as "(5)".
        EXPECT_NE(usage.substr(line, usage.find('\n', line) - line).find(shown), std::string::npos) << shown;
        std::string error;
        const auto config = ServerConfig::Parse({limit.option, limit.value}, error);
        ASSERT_TRUE(config) << error;
        EXPECT_EQ(std::to_string(limit.read(*config)), limit.value);
    }
}

}  // namespace
