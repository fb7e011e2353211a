// The pages the parent area opens, as the server gives them.
#include <filesystem>
#include <fstream>

#include "ServerTestBase.h"

namespace {

class ServerPagesTest : public ServerTestBase {};
// These pages are tested on one store only; the lambda makes the store's name the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Store, ServerPagesTest, ::testing::Values("sqlite"), [](const auto& pInfo) { return pInfo.param; });

TEST_P(ServerPagesTest, PrivacyPolicyAndCatalogueInFrenchAndEnglish) {
    struct Case {
        std::string path;
        std::string text;
    };
    // Only the heading is compared, enough to tell the languages apart without tying the test to
    // the full text. The catalogue falls back like the policy: "ja" gets the English heading.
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
    // A path that climbs out of the static folder is answered like a missing file.
    EXPECT_EQ(Send(*server, "GET", "/static/../../CMakeLists.txt").status, 404);
}

TEST_P(ServerPagesTest, ThePromotedAppSpotNamesAPictureAndALinkOfThisServer) {
    for (const char* path : {"/embed/spot/en/android/lumiqa", "/embed/spot/en/ipad-hd/lumiqa"}) {
        const Reply spot = Send(*server, "GET", path);
        ASSERT_EQ(spot.status, 200) << path;
        EXPECT_EQ(spot.contentType, "application/json");
        const Json& game = spot.body["game"];
        // The conversions to std::string below need strings, so the test stops here with the whole
        // answer if either is something else.
        ASSERT_TRUE(game["image"].is_string() && game["url"].is_string()) << spot.text;
        const std::string image = game["image"];
        // rfind from position 0 is a prefix test. It has to be an ASSERT, because the substr below
        // cuts off exactly the origin's length.
        ASSERT_EQ(image.rfind(server->Origin() + "/", 0), 0u) << image;
        const Reply picture = Send(*server, "GET", image.substr(server->Origin().size()));
        EXPECT_EQ(picture.status, 200);
        EXPECT_EQ(picture.contentType, "image/png");
        const std::string url = game["url"];
        EXPECT_EQ(Send(*server, "GET", url.substr(server->Origin().size())).status, 200) << url;
    }
    // With --spot-url the link leads elsewhere and is passed on unchanged, so it is compared but
    // not fetched.
    const auto linked = StartServer({"--spot-url", "https://store.example/tessary"});
    EXPECT_EQ(Send(*linked, "GET", "/embed/spot/en/android/lumiqa").body["game"]["url"], "https://store.example/tessary");
}

// The browser app it serves gets its settings file from the server itself,
// unless the app's folder holds one.
TEST_P(ServerPagesTest, TheServedBrowserAppGetsTheServersOriginAndKey) {
    // Both folders hold an index.html, so each counts as a browser app; only the second also has
    // its own tessary.conf.
    const std::string webRoot = server->DataFolder() + "/web";
    const std::string ownRoot = server->DataFolder() + "/own";
    for (const auto& folder : {webRoot, ownRoot}) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/index.html") << "<!doctype html><title>Tessary</title>";
    }
    std::ofstream(ownRoot + "/tessary.conf") << "server_prod=https://elsewhere.example\n";
    // The newline at the end makes the search fail if anything follows the key on its line.
    const std::string key = std::string("api_key=") + ServerProcess::kApiKey + "\n";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> lines;    // each in the answer
        std::vector<std::string> absent;  // none in the answer
    };
    // A public URL is written without its trailing slash, under both server_prod and
    // server_staging. Without one, server_prod is left out and only the key is given. A settings
    // file in the folder is served instead of the generated one, so the key must not appear in it.
    // With no web root there is no file at all, and the 404 must not carry the key either.
    const std::vector<Case> cases{
        {"public origin", {"--web-root", webRoot, "--public-url", "https://tessary.home.example:8443/"}, 200,
         {"server_prod=https://tessary.home.example:8443\n", "server_staging=https://tessary.home.example:8443\n", key},
         {}},
        {"no public origin: the page's own", {"--web-root", webRoot}, 200, {key}, {"server_prod"}},
        {"the folder's own file", {"--web-root", ownRoot}, 200, {"server_prod=https://elsewhere.example\n"}, {"api_key"}},
        {"no browser app, no key", {}, 404, {}, {"api_key"}},
    };
    for (const Case& c : cases) {
        const auto web = StartServer(c.arguments);
        const Reply settings = Send(*web, "GET", "/tessary.conf");
        EXPECT_EQ(settings.status, c.status) << c.name;
        // The type matters only where a file is served; a 404 may have any.
        if (c.status == 200) {
            EXPECT_EQ(settings.contentType.rfind("text/plain", 0), 0u) << c.name << " " << settings.contentType;
        }
        for (const auto& line : c.lines) EXPECT_NE(settings.text.find(line), std::string::npos) << c.name << ": " << settings.text;
        for (const auto& text : c.absent) EXPECT_EQ(settings.text.find(text), std::string::npos) << c.name << ": " << settings.text;
    }
}

}  // namespace
