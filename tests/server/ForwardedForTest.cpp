// Behind a balancer every client comes from its address: the per-address login
// limit must count the client named by the balancer's X-Forwarded-For, and
// only when the peer is the balancer named by --trusted-proxy.
#include "ServerTestBase.h"

namespace {

class ForwardedForTest : public ServerTestBase {
protected:
    // A wrong password for a known account, as the client behind pForwarded.
    static int WrongLogin(const ServerProcess& pServer, const std::string& pForwarded) {
        auto client = pServer.Client();
        const httplib::Headers headers = {{"X-Forwarded-For", pForwarded}};
        const auto result = client.Post("/api/enter", headers, EnterBody("known@example.org", "wrong-crayons").dump(),
                                        "application/json");
        return result ? result->status : 0;
    }
};
INSTANTIATE_TEST_SUITE_P(Store, ForwardedForTest, ::testing::Values("sqlite"),
                         [](const auto& pInfo) { return pInfo.param; });

TEST_P(ForwardedForTest, TheLimitCountsTheForwardedClientOnlyBehindTheTrustedBalancer) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string first;
        std::string second;
        // Whether the second client is refused once the first used up the limit.
        bool secondRefused;
    };
    const std::vector<Case> cases = {
        {"behind the trusted balancer, two clients", {"--trusted-proxy", "127.0.0.1"}, "10.0.0.1", "10.0.0.2", false},
        {"behind it, a list: its own last entry counts", {"--trusted-proxy", "127.0.0.1"}, "10.0.0.9, 10.0.0.1",
         "10.0.0.9, 10.0.0.2", false},
        {"behind it, IPv6 clients", {"--trusted-proxy", "127.0.0.1"}, "2001:db8::1", "2001:db8::2", false},
        {"no balancer trusted: the header is the client's word", {}, "10.0.0.1", "10.0.0.2", true},
        {"another balancer trusted", {"--trusted-proxy", "10.9.9.9"}, "10.0.0.1", "10.0.0.2", true},
        {"no address in the header: the peer counts", {"--trusted-proxy", "127.0.0.1"}, "unknown", "nobody", true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"--max-address-failures", "3", "--max-login-failures", "100"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto behind = StartServer(arguments);
        ASSERT_FALSE(Enter(*behind, "known@example.org").empty()) << c.what;
        for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(WrongLogin(*behind, c.first), 401) << c.what;
        EXPECT_EQ(WrongLogin(*behind, c.first), 429) << c.what << ": the first client used up its tries";
        EXPECT_EQ(WrongLogin(*behind, c.second), c.secondRefused ? 429 : 401) << c.what;
    }
}

}  // namespace
