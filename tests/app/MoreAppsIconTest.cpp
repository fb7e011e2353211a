/*
 * Runs the home screen against a loopback server and checks when the promoted app's panel slides
 * in, what it shows and where it sits. Each test starts a server, points the deployment settings
 * at it, starts the scene and lets the downloads settle before looking at the panel. The address
 * has to be set before the scene starts, because the panel's routines fetch from it. One test uses
 * the real server process; the others use a small server with a scripted answer.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "LoopbackServer.h"
#include "../parents/ParentAreaFixture.h"
#include "ServerProcess.h"
#include "account/AppSettings.h"
#include "engine/Texture.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Image.h"
#include "parents/MoreAppsIcon.h"

namespace {
// Reads in binary so that picture bytes stay unchanged. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadBytes(const std::string& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const std::string kPicturePath = std::string(TESSARY_SOURCE_ASSETS) + "/../server/pages/static/spot-tessary.png";

// The comparisons are strict, so rectangles that only share an edge do not overlap: x 0 with width
// 10 and x 10 with width 5 give false.
bool Overlap(const Rect& pA, const Rect& pB) {
    return pA.x < pB.x + pB.width && pB.x < pA.x + pA.width && pA.y < pB.y + pB.height && pB.y < pA.y + pA.height;
}
}  // namespace

// The home screen's promoted app, against a server on 127.0.0.1 whose address
// the deployment settings give.
class MoreAppsSpotTest : public ParentAreaTest {
protected:
    ~MoreAppsSpotTest() override {
        // The scene goes first, while the settings it was started with still hold. The variable is
        // then removed before the reload, or the reload would read the old address again.
        scene.reset();
        unsetenv("TESSARY_SERVER_PROD");
        AppSettings::ReloadDeploymentSettings();
    }

    void UseServer(const std::string& pOrigin) {
        // The 1 overwrites an address that is already set. The reload has to follow, since setting
        // the variable does not by itself change settings already loaded.
        setenv("TESSARY_SERVER_PROD", pOrigin.c_str(), 1);
        AppSettings::ReloadDeploymentSettings();
    }

    MoreAppsIcon& Spot() { return *Named("panMoreApps").GetComponent<MoreAppsIcon>(); }

    // Until both downloads have ended and the panel has had time to slide in.
    void SettleSpot() {
        // The frame limit keeps a download that never ends from hanging the test; the checks after
        // it then decide the result.
        for (int i = 0; i < 3000 && (Spot().IsRoutineRunning("LoadJSON") || Spot().IsRoutineRunning("LoadImage")); ++i) Frames(1);
        Wait(MoreAppsIcon::showTime + 0.5);
    }

    bool SpotShown() {
        // A loaded picture is not enough: the panel must also have reached its resting x exactly,
        // so a slide still under way counts as not shown.
        return Spot().imgApp->sprite != nullptr && Spot().parentPanel->localPosition.x == Spot().parentPos.x;
    }
};

TEST_F(MoreAppsSpotTest, TheServersSpotShowsItsPictureAndOpensItsLinkOnlyAfterTheGate) {
    ServerProcess::Options options;
    options.arguments = {"--spot-url", "https://store.example.org/apps/tessary"};
    ServerProcess server(options);
    UseServer(server.Origin());
    Start();
    SettleSpot();

    ASSERT_TRUE(SpotShown());
    const auto expected = PlatformServices::Current().resources->DecodePicture(ReadBytes(kPicturePath));
    ASSERT_TRUE(expected);
    const auto& shown = *Spot().imgApp->sprite->texture;
    EXPECT_EQ(shown.Width(), expected->Width());
    EXPECT_EQ(shown.Height(), expected->Height());
    // The size and the middle pixel stand for the whole picture, which is read from the server's
    // own static folder.
    EXPECT_EQ(shown.GetPixel(shown.Width() / 2, shown.Height() / 2), expected->GetPixel(shown.Width() / 2, shown.Height() / 2));

    // A reference, not a copy, so the same list can be checked before and after the gate is
    // answered.
    auto& opened = platform.UrlOpener().lstOpened;
    Tap(Named("panMoreApps"));
    Wait(0.6);
    EXPECT_TRUE(Gate().IsShown());
    EXPECT_TRUE(opened.empty());
    AnswerGate();
    Wait(1.5);
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.org/apps/tessary"});
}

// A small server whose spot answer and pictures each case chooses.
class SpotServer {
public:
    SpotServer(int pSpotStatus, std::string pSpotBody) {
        const std::string picture = ReadBytes(kPicturePath);
        // The handler captures this because the port is not known yet when the route is
        // registered; Origin() is evaluated for each request, once the server listens.
        server.Get(R"(/embed/spot/en/ipad-hd/lumiqa)", [this, pSpotStatus, pSpotBody](const httplib::Request&, httplib::Response& pResponse) {
            pResponse.status = pSpotStatus;
            std::string body = pSpotBody;
            for (auto at = body.find("ORIGIN"); at != std::string::npos; at = body.find("ORIGIN")) body.replace(at, 6, Origin());
            pResponse.set_content(body, "application/json");
        });
        server.Get("/spot.png", [picture](const httplib::Request&, httplib::Response& pResponse) { pResponse.set_content(picture, "image/png"); });
        // The download succeeds and claims to be a PNG, so this path tests the failure to decode,
        // unlike /missing.png, which has no route and gives a 404.
        server.Get("/broken.png", [](const httplib::Request&, httplib::Response& pResponse) { pResponse.set_content("not a picture", "image/png"); });
        // Each connection serves one request, so stopping does not have to wait for an idle
        // connection that is kept alive.
        server.set_keep_alive_max_count(1);
        port = StartOnLoopback(server, thread);
    }
    ~SpotServer() {
        // Stopping ends the listening loop; without it the join would wait forever.
        server.stop();
        thread.join();
    }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port); }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

struct SpotCase {
    const char* name;
    int status;
    const char* body;
    bool shown;
};

class MoreAppsSpotAnswerTest : public MoreAppsSpotTest, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(MoreAppsSpotAnswerTest, TheSpotShowsOnlyForACompleteAnswerWithASecureLinkAndAPicture) {
    SpotServer server(GetParam().status, GetParam().body);
    UseServer(server.Origin());
    Start();
    SettleSpot();
    EXPECT_EQ(SpotShown(), GetParam().shown);
    if (!GetParam().shown) {
        EXPECT_EQ(Spot().parentPanel->localPosition.x, Spot().parentPos.x + MoreAppsIcon::hiddenShift);
        // Off screen: a finger cannot reach it.
        EXPECT_GE(RectLayout::ScreenRect(Named("panMoreApps")).x, static_cast<float>(Screen::width));
    }
}

// The failing 200 answers each spoil one part: the JSON, the game object, the link or the picture.
// The complete one also carries the extra fields "name" and "more", which must not disturb it. The
// case names become part of the test names, so they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Answers, MoreAppsSpotAnswerTest,
    ::testing::Values(
        SpotCase{"complete", 200, R"({"game":{"image":"ORIGIN/spot.png","url":"https://store.example.org/a","name":"x"},"more":1})", true},
        SpotCase{"notFound", 404, "{}", false},
        SpotCase{"notJson", 200, "<html>busy</html>", false},
        SpotCase{"noGame", 200, R"({"app":{"image":"ORIGIN/spot.png","url":"https://store.example.org/a"}})", false},
        SpotCase{"gameNotObject", 200, R"({"game":"ORIGIN/spot.png"})", false},
        SpotCase{"noUrl", 200, R"({"game":{"image":"ORIGIN/spot.png"}})", false},
        SpotCase{"urlNotString", 200, R"({"game":{"image":"ORIGIN/spot.png","url":7}})", false},
        SpotCase{"plainHttpLink", 200, R"({"game":{"image":"ORIGIN/spot.png","url":"http://store.example.org/a"}})", false},
        SpotCase{"scriptLink", 200, R"({"game":{"image":"ORIGIN/spot.png","url":"javascript:void"}})", false},
        SpotCase{"pictureMissing", 200, R"({"game":{"image":"ORIGIN/missing.png","url":"https://store.example.org/a"}})", false},
        SpotCase{"pictureBroken", 200, R"({"game":{"image":"ORIGIN/broken.png","url":"https://store.example.org/a"}})", false}),
    [](const ::testing::TestParamInfo<SpotCase>& pInfo) { return std::string(pInfo.param.name); });

TEST_F(MoreAppsSpotTest, WithoutAServerTheSpotStaysHidden) {
    std::string origin;
    {
        // The server lives just long enough to be given a port. After this block nothing listens
        // there, so the request meets a closed port instead of an error answer.
        SpotServer gone(404, "{}");
        origin = gone.Origin();
    }
    UseServer(origin);
    Start();
    SettleSpot();
    EXPECT_FALSE(SpotShown());
}

// On a 10-inch 4:3 tablet 9 mm are 5.9 % of the screen's height.
TEST_F(MoreAppsSpotTest, TheSpotCoversNothingAndIsBigEnoughOnEveryScreenShape) {
    SpotServer server(200, R"({"game":{"image":"ORIGIN/spot.png","url":"https://store.example.org/a"}})");
    UseServer(server.Origin());
    for (const auto& [width, height] : {std::pair{1600, 900}, std::pair{1024, 768}, std::pair{2400, 1080}, std::pair{2048, 1536}}) {
        Start(width, height);
        SettleSpot();
        ASSERT_TRUE(SpotShown()) << width << "x" << height;
        const Rect spot = RectLayout::ScreenRect(Named("panMoreApps"));
        // A 10-inch 4:3 screen is 8 by 6 inches, so its height is 152.4 mm. On a height of 768
        // pixels the shorter side of the panel must be at least 9 / 152.4 * 768, about 45.4
        // pixels.
        EXPECT_GE(std::min(spot.width, spot.height), 9.0f / (8.0f * 0.75f * 25.4f) * static_cast<float>(height)) << width << "x" << height;
        EXPECT_GE(spot.x, 0.0f);
        EXPECT_GE(spot.y, 0.0f);
        EXPECT_LE(spot.x + spot.width, static_cast<float>(width));
        for (const char* other : {"panLiberty", "panTuto", "panDashboard", "panCurrentKid"}) {
            EXPECT_FALSE(Overlap(spot, RectLayout::ScreenRect(Named(other)))) << width << "x" << height << ": " << other;
        }
    }
}
