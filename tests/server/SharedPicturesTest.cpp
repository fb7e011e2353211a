// Pictures a parent shares by link, against tessary-server on both stores:
// made by a logged-in account, opened by anyone holding the link with a plain
// GET, withdrawn, expired on the server's clock, never guessable, and nothing
// kept but the picture.
#include <turbojpeg.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <thread>

#include <sodium.h>

#include "JpegCheck.h"
#include "ServerTestBase.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kMonth = 30 * 86400;

// A real JPEG of a little picture: bands of colour, as a drawing has.
std::string MakeJpeg(int pWidth, int pHeight, int pQuality = 90) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(pWidth * pHeight * 3));
    for (int y = 0; y < pHeight; ++y) {
        for (int x = 0; x < pWidth; ++x) {
            unsigned char* pixel = &pixels[static_cast<std::size_t>((y * pWidth + x) * 3)];
            pixel[0] = static_cast<unsigned char>(x * 255 / pWidth);
            pixel[1] = static_cast<unsigned char>(y * 255 / pHeight);
            pixel[2] = static_cast<unsigned char>((x * 7 + y * 13) % 256);
        }
    }
    tjhandle encoder = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, pixels.data(), pWidth, 0, pHeight, TJPF_RGB, &out, &size, TJSAMP_444, pQuality, 0);
    std::string bytes(reinterpret_cast<char*>(out), size);
    tjFree(out);
    tjDestroy(encoder);
    return bytes;
}

std::string Base64(const std::string& pBytes) {
    std::vector<char> text(sodium_base64_ENCODED_LEN(pBytes.size(), sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(pBytes.data()), pBytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    return text.data();
}

std::string PathOf(const std::string& pUrl, const ServerProcess& pServer) {
    EXPECT_EQ(pUrl.rfind(pServer.Origin() + "/", 0), 0u) << pUrl;
    return pUrl.substr(pServer.Origin().size());
}

// The same key with its last character changed.
std::string Near(const std::string& pKey) {
    std::string near = pKey;
    near.back() = near.back() == 'A' ? 'B' : 'A';
    return near;
}

class SharedPicturesTest : public ServerTestBase {
protected:
    struct Page {
        int status = 0;
        std::string body;
        httplib::Headers headers;
        std::string Header(const std::string& pName) const {
            const auto found = headers.find(pName);
            return found == headers.end() ? "" : found->second;
        }
    };

    // A plain GET, as a grandparent's browser makes it: no token, no cookie.
    static Page Get(const ServerProcess& pServer, const std::string& pPath, const std::string& pLanguage = "") {
        auto client = pServer.Client();
        httplib::Headers headers;
        if (!pLanguage.empty()) headers.emplace("Accept-Language", pLanguage);
        const auto result = client.Get(pPath.c_str(), headers);
        if (!result) {
            ADD_FAILURE() << "GET " << pPath << " got no answer";
            return {};
        }
        return {result->status, result->body, result->headers};
    }

    static Reply Share(const ServerProcess& pServer, const std::string& pToken, const std::string& pJpeg) {
        return Post(pServer, "/api/shares", Json{{"token", pToken}, {"picture", Base64(pJpeg)}});
    }

    static Reply List(const ServerProcess& pServer, const std::string& pToken) {
        return Send(pServer, "GET", "/api/shares?token=" + pToken);
    }

    static Reply Withdraw(const ServerProcess& pServer, const std::string& pToken, const std::string& pId) {
        return Post(pServer, "/api/shares/withdraw", Json{{"token", pToken}, {"id", pId}});
    }

    // The picture's address, read from the page as a browser would.
    static std::string ImagePathOf(const std::string& pPage) {
        std::smatch match;
        if (!std::regex_search(pPage, match, std::regex(R"re(<img src="([^"]+)")re"))) return "";
        return match[1].str();
    }

    const std::string jpeg = MakeJpeg(160, 120);
};
TESSARY_ON_BOTH_STORES(SharedPicturesTest);

TEST_P(SharedPicturesTest, ALinkOpensWithoutLoginUntilItsOwnerWithdrawsIt) {
    const std::string token = Enter(*server, "grandma-link@example.org");
    const Reply made = Share(*server, token, jpeg);
    ASSERT_EQ(made.status, 200) << made.text;
    const Json link = made.body["share"];
    const std::string id = link["id"];
    EXPECT_EQ(link["url"], server->Origin() + "/s/" + id);
    EXPECT_EQ(link["expiresAt"].get<std::int64_t>() - link["createdAt"].get<std::int64_t>(), kMonth);

    // The page: plain HTML with the picture alone, nothing that runs, nothing that tells on the link.
    const Page page = Get(*server, PathOf(link["url"], *server));
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page.Header("Referrer-Policy"), "no-referrer");
    EXPECT_NE(page.Header("X-Robots-Tag").find("noindex"), std::string::npos);
    EXPECT_EQ(page.Header("X-Content-Type-Options"), "nosniff");
    EXPECT_NE(page.Header("Cache-Control").find("no-cache"), std::string::npos);
    const std::string policy = page.Header("Content-Security-Policy");
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("img-src 'self'"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("script-src"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << policy;
    EXPECT_EQ(page.body.find("<script"), std::string::npos);
    EXPECT_NE(page.body.find("A drawing made with Tessary"), std::string::npos);

    // The picture, at an address of its own that is as unguessable as the page's.
    const std::string imagePath = ImagePathOf(page.body);
    ASSERT_EQ(imagePath, PathOf(link["imageUrl"], *server));
    const std::smatch parts = [&] {
        std::smatch match;
        std::regex_match(imagePath, match, std::regex(R"(/s/([A-Za-z0-9_-]{43})/([A-Za-z0-9_-]{43})\.jpg)"));
        return match;
    }();
    ASSERT_EQ(parts.size(), 3u) << imagePath;
    EXPECT_EQ(parts[1].str(), id);
    EXPECT_NE(parts[2].str(), id);
    const Page picture = Get(*server, imagePath);
    ASSERT_EQ(picture.status, 200);
    EXPECT_EQ(picture.Header("Content-Type"), "image/jpeg");
    EXPECT_EQ(picture.body, jpeg);
    EXPECT_NE(picture.Header("Cache-Control").find("private"), std::string::npos);
    EXPECT_NE(picture.Header("X-Robots-Tag").find("noindex"), std::string::npos);

    const Reply listed = List(*server, token);
    ASSERT_EQ(listed.status, 200) << listed.text;
    ASSERT_EQ(listed.body["shares"].size(), 1u);
    EXPECT_EQ(listed.body["shares"][0]["id"], id);
    EXPECT_TRUE(listed.body["now"].is_number_integer()) << "the days left count on the server's clock";

    // Another account can neither see nor withdraw it.
    const std::string other = Enter(*server, "stranger@example.org");
    EXPECT_EQ(List(*server, other).body["shares"].size(), 0u);
    EXPECT_EQ(Withdraw(*server, other, id).status, 404);
    EXPECT_EQ(Get(*server, "/s/" + id).status, 200);

    ASSERT_EQ(Withdraw(*server, token, id).status, 200);
    const Page gone = Get(*server, "/s/" + id, "fr-CH, fr;q=0.9, en;q=0.8");
    EXPECT_EQ(gone.status, 404);
    EXPECT_NE(gone.body.find("Cette image n'est plus partagée."), std::string::npos) << gone.body;
    EXPECT_EQ(Get(*server, imagePath).status, 404);
    EXPECT_EQ(List(*server, token).body["shares"].size(), 0u);
    EXPECT_EQ(Withdraw(*server, token, id).status, 404);
    EXPECT_TRUE(Query(*server, "SELECT page_key FROM shared_pictures").empty());
}

TEST_P(SharedPicturesTest, LinksAreTwoHundredFiftySixRandomBitsAndNoNearOneOpens) {
    const std::string token = Enter(*server, "keys@example.org");
    std::set<std::string> keys;
    std::vector<std::string> newestFirst;
    const std::regex alphabet("[A-Za-z0-9_-]{43}");
    for (int i = 0; i < 8; ++i) {
        const Reply made = Share(*server, token, jpeg);
        ASSERT_EQ(made.status, 200) << made.text;
        const std::string id = made.body["share"]["id"];
        newestFirst.insert(newestFirst.begin(), id);
        // 43 Base64url characters hold 258 bits; the last one carries 4 of them, so it is one of 16.
        EXPECT_TRUE(std::regex_match(id, alphabet)) << id;
        EXPECT_NE(std::string("AEIMQUYcgkosw048").find(id.back()), std::string::npos) << id;
        keys.insert(id);
        const std::string image = ImagePathOf(Get(*server, "/s/" + id).body);
        keys.insert(image.substr(4 + 43, 43));
    }
    EXPECT_EQ(keys.size(), 16u) << "every page and picture key differs";
    // Made within a second or two, still listed the newest first.
    std::vector<std::string> listed;
    const Reply list = List(*server, token);
    for (const auto& link : list.body["shares"]) listed.push_back(link["id"]);
    EXPECT_EQ(listed, newestFirst);

    const std::string page = "/s/" + Query(*server, "SELECT page_key FROM shared_pictures ORDER BY page_key").at(0).at(0).value_or("");
    const std::string real = page.substr(3);
    const std::string image = ImagePathOf(Get(*server, page).body);
    const std::string imageKey = image.substr(4 + 43, 43);
    const std::vector<std::string> refused{
        "/s/" + Near(real),
        "/s/" + real.substr(0, 42),
        "/s/" + real + "A",
        "/s/" + imageKey,
        "/s/" + real + "/" + Near(imageKey) + ".jpg",
        "/s/" + Near(real) + "/" + imageKey + ".jpg",
        "/s/" + imageKey + "/" + real + ".jpg",
        "/s/" + real + "/" + imageKey + ".png",
        "/s/",
    };
    for (const auto& path : refused) EXPECT_EQ(Get(*server, path).status, 404) << path;
    EXPECT_EQ(Get(*server, image).status, 200);
}

TEST_P(SharedPicturesTest, TheStoreKeepsThePictureAloneWithItsOwnerAndItsEnd) {
    const std::string token = Enter(*server, "nothing-else@example.org");
    const auto filesBefore = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(server->DataFolder())) {
            if (entry.is_regular_file()) names.insert(entry.path().filename().string());
        }
        return names;
    };
    const auto before = filesBefore();
    const auto tableRows = [&](const char* pTable) {
        return Query(*server, std::string("SELECT COUNT(*) FROM ") + pTable).at(0).at(0).value_or("");
    };
    const std::vector<const char*> otherTables{"kids", "events", "tickets"};
    std::vector<std::string> otherCounts;
    for (const char* table : otherTables) otherCounts.push_back(tableRows(table));

    const Reply made = Share(*server, token, jpeg);
    ASSERT_EQ(made.status, 200) << made.text;
    const std::string id = made.body["share"]["id"];

    const SqlRows rows = Query(*server,
                               "SELECT page_key, image_key, account_id, jpeg, created_at, expires_at FROM shared_pictures");
    ASSERT_EQ(rows.size(), 1u);
    const SqlRow& row = rows.front();
    EXPECT_EQ(row[0].value_or(""), id);
    EXPECT_EQ(row[3].value_or(""), Base64(jpeg)) << "the JPEG as it came, nothing added";
    const std::string account = row[2].value_or("");
    EXPECT_EQ(Query(*server, "SELECT COUNT(*) FROM accounts WHERE id = $1 AND email = $2",
                    {account, std::string("nothing-else@example.org")})
                  .at(0).at(0).value_or(""), "1");
    // The owner is never in the link, nor in anything a browser gets.
    const std::string page = Get(*server, "/s/" + id).body;
    EXPECT_EQ(page.find(account), std::string::npos);
    EXPECT_EQ(std::string(made.body["share"].dump()).find(account), std::string::npos);
    // The table has no other column than these.
    const SqlRows columns = OnPostgres()
                                ? Query(*server, "SELECT column_name FROM information_schema.columns"
                                                 " WHERE table_name = 'shared_pictures' ORDER BY column_name")
                                : Query(*server, "SELECT name FROM pragma_table_info('shared_pictures') ORDER BY name");
    std::vector<std::string> names;
    for (const auto& column : columns) names.push_back(column.at(0).value_or(""));
    EXPECT_EQ(names, (std::vector<std::string>{"account_id", "created_at", "created_ms", "expires_at", "image_key", "jpeg", "page_key"}));
    for (std::size_t i = 0; i < otherTables.size(); ++i) EXPECT_EQ(tableRows(otherTables[i]), otherCounts[i]) << otherTables[i];
    EXPECT_EQ(filesBefore(), before) << "no file was written beside the store";
    // Nor does the log hold the link. The server logs a request once it has
    // answered it, so the page's line may come a moment after its answer.
    for (int i = 0; i < 200 && server->Log().find(" GET /s/- 200 ") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(server->Log().find(id), std::string::npos);
    EXPECT_NE(server->Log().find(" GET /s/- 200 "), std::string::npos) << server->Log();
}

TEST_P(SharedPicturesTest, ALinkEndsThirtyDaysLaterOnTheServersClockAndTheSweepDeletesIt) {
    const std::string token = Enter(*server, "a-month@example.org");
    const Reply made = Share(*server, token, jpeg);
    ASSERT_EQ(made.status, 200) << made.text;
    const std::string id = made.body["share"]["id"];
    const std::string image = ImagePathOf(Get(*server, "/s/" + id).body);
    // More servers on the same store, each with its clock a little short of, or past, thirty days on.
    const std::string folder = OnPostgres() ? "" : server->DataFolder();
    {
        const auto dayBefore = StartServer({"--share-clock-offset", std::to_string(kMonth - 86400)}, folder);
        EXPECT_EQ(Get(*dayBefore, "/s/" + id).status, 200);
        EXPECT_EQ(Get(*dayBefore, image).status, 200);
        EXPECT_EQ(List(*dayBefore, token).body["shares"].size(), 1u);
    }
    // Past its end, before any sweep: the GET itself refuses it.
    const auto later = StartServer({"--share-clock-offset", std::to_string(kMonth + 5), "--share-sweep-seconds", "100000"}, folder);
    EXPECT_EQ(Get(*later, "/s/" + id).status, 404);
    EXPECT_EQ(Get(*later, image).status, 404);
    EXPECT_EQ(List(*later, token).body["shares"].size(), 0u);
    // The account's quota no longer counts it either: a new link is made at once.
    EXPECT_EQ(Share(*later, token, jpeg).status, 200);
    EXPECT_EQ(Query(*server, "SELECT COUNT(*) FROM shared_pictures WHERE page_key = $1", {id}).at(0).at(0).value_or(""), "1")
        << "no sweep was due yet";

    // A server whose sweep comes every second deletes the row itself.
    const auto sweeping = StartServer({"--share-clock-offset", std::to_string(kMonth + 5), "--share-sweep-seconds", "1"}, folder);
    bool deleted = false;
    for (int i = 0; i < 100 && !deleted; ++i) {
        deleted = Query(*server, "SELECT COUNT(*) FROM shared_pictures WHERE page_key = $1", {id}).at(0).at(0).value_or("") == "0";
        if (!deleted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(deleted) << sweeping->Log();
    EXPECT_EQ(Query(*server, "SELECT COUNT(*) FROM shared_pictures").at(0).at(0).value_or(""), "1") << "the new link stays";
}

// Each refusal the parent's app must be able to tell apart, on a server of its own.
TEST_P(SharedPicturesTest, RefusalsSayWhatWentWrong) {
    const std::string bigJpeg = MakeJpeg(640, 480, 100);
    std::string png = Base64("\x89PNG\r\n\x1a\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // Links made first, each expected to succeed.
        int before;
        std::function<Json(const std::string& pToken)> body;
        int status;
    };
    const auto picture = [this](std::string pBytes) {
        return [pBytes](const std::string& pToken) { return Json{{"token", pToken}, {"picture", Base64(pBytes)}}; };
    };
    const std::vector<Case> cases{
        {"no token", {}, 0, [&](const std::string&) { return Json{{"picture", Base64(jpeg)}}; }, 401},
        {"unknown token", {}, 0, [&](const std::string&) { return Json{{"token", "0123"}, {"picture", Base64(jpeg)}}; }, 401},
        {"no picture", {}, 0, [](const std::string& pToken) { return Json{{"token", pToken}}; }, 400},
        {"a number for a picture", {}, 0, [](const std::string& pToken) { return Json{{"token", pToken}, {"picture", 12}}; }, 400},
        {"not Base64", {}, 0, [](const std::string& pToken) { return Json{{"token", pToken}, {"picture", "%%%%"}}; }, 400},
        {"a PNG", {}, 0, [png](const std::string& pToken) { return Json{{"token", pToken}, {"picture", png}}; }, 400},
        {"a JPEG cut short", {}, 0, picture(jpeg.substr(0, jpeg.size() / 2)), 400},
        {"a JPEG with bytes after its end", {}, 0, picture(jpeg + "<script>"), 400},
        {"over the size cap", {"--max-share-bytes", std::to_string(bigJpeg.size() - 1)}, 0, picture(bigJpeg), 413},
        {"at the size cap", {"--max-share-bytes", std::to_string(bigJpeg.size())}, 0, picture(bigJpeg), 200},
        {"over the account's quota", {"--max-shares", "2"}, 2, picture(jpeg), 403},
        {"over the day's links", {"--max-shares-per-day", "2", "--max-shares", "10"}, 2, picture(jpeg), 429},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto own = StartServer(c.arguments);
        const std::string token = Enter(*own, std::string("refusal-") + std::to_string(&c - cases.data()) + "@example.org");
        for (int i = 0; i < c.before; ++i) ASSERT_EQ(Share(*own, token, jpeg).status, 200);
        const Reply reply = Post(*own, "/api/shares", c.body(token));
        EXPECT_EQ(reply.status, c.status) << reply.text;
        if (c.status == 429) EXPECT_FALSE(reply.retryAfter.empty());
        if (c.status != 200) {
            EXPECT_TRUE(reply.body.contains("error")) << reply.text;
            EXPECT_EQ(List(*own, token).body["shares"].size(), static_cast<std::size_t>(c.before));
        }
    }
    // Listing and withdrawing need the session too.
    EXPECT_EQ(Send(*server, "GET", "/api/shares").status, 401);
    EXPECT_EQ(Send(*server, "GET", "/api/shares?token=nope").status, 401);
    EXPECT_EQ(Withdraw(*server, "nope", std::string(43, 'A')).status, 401);
    EXPECT_EQ(Withdraw(*server, Enter(*server, "short-id@example.org"), "abc").status, 400);
}

// Withdrawing frees the account's room again.
TEST_P(SharedPicturesTest, AWithdrawnLinkGivesItsPlaceBack) {
    const auto own = StartServer({"--max-shares", "1"});
    const std::string token = Enter(*own, "one-at-a-time@example.org");
    const Reply first = Share(*own, token, jpeg);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(Share(*own, token, jpeg).status, 403);
    ASSERT_EQ(Withdraw(*own, token, first.body["share"]["id"]).status, 200);
    EXPECT_EQ(Share(*own, token, jpeg).status, 200);
}

TEST(JpegCheckTest, OnlyWholeJpegsOfABoundedSizePass) {
    const std::string good = MakeJpeg(64, 48);
    const auto frameAt = good.find("\xFF\xC0");
    ASSERT_NE(frameAt, std::string::npos);
    const auto withSize = [&](unsigned pWidth, unsigned pHeight) {
        std::string bytes = good;
        bytes[frameAt + 5] = static_cast<char>(pHeight >> 8);
        bytes[frameAt + 6] = static_cast<char>(pHeight & 0xFF);
        bytes[frameAt + 7] = static_cast<char>(pWidth >> 8);
        bytes[frameAt + 8] = static_cast<char>(pWidth & 0xFF);
        return bytes;
    };
    std::string noFrame = good;
    noFrame[frameAt + 1] = static_cast<char>(0xFE);  // the frame header turned into a comment
    std::string badLength = good;
    badLength[4] = static_cast<char>(0xFF);
    struct Case {
        const char* name;
        std::string bytes;
        bool passes;
        int width;
        int height;
    };
    const std::vector<Case> cases{
        {"as encoded", good, true, 64, 48},
        {"empty", "", false, 0, 0},
        {"the markers only", "\xFF\xD8\xFF\xD9", false, 0, 0},
        {"no end marker", good.substr(0, good.size() - 2), false, 0, 0},
        {"no frame header", noFrame, false, 0, 0},
        {"a segment longer than the file", badLength, false, 0, 0},
        {"no width", withSize(0, 48), false, 0, 0},
        {"wider than the bound", withSize(JpegCheck::maxSide + 1, 48), false, 0, 0},
        {"at the bound", withSize(JpegCheck::maxSide, JpegCheck::maxSide), true, JpegCheck::maxSide, JpegCheck::maxSide},
        {"a PNG", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto size = JpegCheck::Read(c.bytes);
        EXPECT_EQ(size.has_value(), c.passes) << c.name;
        if (size && c.passes) {
            EXPECT_EQ(size->width, c.width) << c.name;
            EXPECT_EQ(size->height, c.height) << c.name;
        }
    }
}

}  // namespace
