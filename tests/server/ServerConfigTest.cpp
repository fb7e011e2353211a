// What the server is told at start: options over the environment, and a
// clear refusal of settings it cannot run with.
#include <cstdlib>

#include <gtest/gtest.h>

#include "ServerConfig.h"

namespace {

// The environment belongs to the whole process, so the variables are cleared before and after each
// test: neither the caller's shell nor an earlier test can change a result.
class ServerConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TESSARY_API_KEY", "TESSARY_SERVER_PORT", "TESSARY_DATABASE_URL", "TESSARY_SERVER_DATA"}) {
            unsetenv(name);
        }
        // With a key in place, Parse succeeds without any option, so each test sets only what it
        // is about.
        setenv("TESSARY_API_KEY", "0123456789abcdef0123456789abcdef", 1);
    }
    void TearDown() override {
        for (const char* name : {"TESSARY_API_KEY", "TESSARY_SERVER_PORT", "TESSARY_DATABASE_URL", "TESSARY_SERVER_DATA"}) {
            unsetenv(name);
        }
    }
};

// The variables stay set for the second Parse, so its port 0 in place of 9000 shows that the
// option wins.
TEST_F(ServerConfigTest, OptionsWinOverTheEnvironment) {
    setenv("TESSARY_SERVER_PORT", "9000", 1);
    setenv("TESSARY_SERVER_DATA", "/srv/tessary", 1);
    std::string error;
    auto config = ServerConfig::Parse({}, error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->port, 9000);
    // The one data folder gives both the default SQLite address and the outbox.
    EXPECT_EQ(config->DatabaseAddress(), "sqlite:/srv/tessary/tessary.db");
    EXPECT_EQ(config->OutboxFolder(), "/srv/tessary/outbox");
    EXPECT_EQ(config->apiKey, "0123456789abcdef0123456789abcdef");

    config = ServerConfig::Parse({"--port", "0", "--database", "postgresql://tessary@db/tessary", "--public-url",
                                  "https://tessary.example/"},
                                 error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->port, 0);
    EXPECT_EQ(config->DatabaseAddress(), "postgresql://tessary@db/tessary");
    // The public URL loses its trailing slash, so paths can be appended directly, and the port
    // passed in is not used.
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
    // The reasons are compared in full. "http" is not a number and gets the general message, while
    // 70000 is one but exceeds 65535 and gets the range. The refusal of --api-key names the option
    // and does not repeat the value.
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
    // The key is removed only after the loop, so its absence cannot explain a refusal above.
    unsetenv("TESSARY_API_KEY");
    std::string error;
    EXPECT_FALSE(ServerConfig::Parse({}, error));
    EXPECT_NE(error.find("no API key"), std::string::npos);
    // Help also returns no configuration, but leaves the error empty: that is how a caller tells
    // it from a bad setting. It works without a key too.
    EXPECT_FALSE(ServerConfig::Parse({"--help"}, error));
    EXPECT_TRUE(error.empty());
}

}  // namespace
