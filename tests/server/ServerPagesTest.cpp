// The pages the parent area opens, as the server gives them.
#include "ServerTestBase.h"

namespace {

class ServerPagesTest : public ServerTestBase {};
INSTANTIATE_TEST_SUITE_P(Store, ServerPagesTest, ::testing::Values("sqlite"), [](const auto& pInfo) { return pInfo.param; });

TEST_P(ServerPagesTest, PrivacyPolicyAndCatalogueInFrenchAndEnglish) {
    struct Case {
        std::string path;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"/en/privacy-policy/", "<h1>Privacy policy</h1>"},
        {"/fr/privacy-policy/", "<h1>Politique de confidentialité</h1>"},
        {"/embed/en/privacy-policy/", "<h1>Privacy policy</h1>"},
        {"/embed/fr/privacy-policy/", "<h1>Politique de confidentialité</h1>"},
        // Languages without a page of their own get English.
        {"/embed/de/privacy-policy/", "<h1>Privacy policy</h1>"},
        {"/embed/catalog/en/Pellavo", "<h1>Our apps</h1>"},
        {"/embed/catalog/fr/Pellavo", "<h1>Nos applications</h1>"},
        {"/embed/catalog/ja/Pellavo", "<h1>Our apps</h1>"},
        {"/", "<h1>Tessary server</h1>"},
    };
    for (const auto& c : cases) {
        const Reply page = Send(*server, "GET", c.path);
        EXPECT_EQ(page.status, 200) << c.path;
        EXPECT_EQ(page.contentType, "text/html; charset=utf-8") << c.path;
        EXPECT_NE(page.text.find(c.text), std::string::npos) << c.path;
    }
    const Reply style = Send(*server, "GET", "/static/page.css");
    EXPECT_EQ(style.status, 200);
    EXPECT_EQ(Send(*server, "GET", "/static/../../CMakeLists.txt").status, 404);
}

TEST_P(ServerPagesTest, ThePromotedAppSpotNamesAPictureAndALinkOfThisServer) {
    for (const char* path : {"/embed/spot/en/android/lumiqa", "/embed/spot/en/ipad-hd/lumiqa"}) {
        const Reply spot = Send(*server, "GET", path);
        ASSERT_EQ(spot.status, 200) << path;
        EXPECT_EQ(spot.contentType, "application/json");
        const Json& game = spot.body["game"];
        ASSERT_TRUE(game["image"].is_string() && game["url"].is_string()) << spot.text;
        const std::string image = game["image"];
        ASSERT_EQ(image.rfind(server->Origin() + "/", 0), 0u) << image;
        const Reply picture = Send(*server, "GET", image.substr(server->Origin().size()));
        EXPECT_EQ(picture.status, 200);
        EXPECT_EQ(picture.contentType, "image/png");
        const std::string url = game["url"];
        EXPECT_EQ(Send(*server, "GET", url.substr(server->Origin().size())).status, 200) << url;
    }
    const auto linked = StartServer({"--spot-url", "https://store.example/tessary"});
    EXPECT_EQ(Send(*linked, "GET", "/embed/spot/en/android/lumiqa").body["game"]["url"], "https://store.example/tessary");
}

}  // namespace
