// The browser app's files as the server gives them: types, caching, 304s,
// precompressed siblings, and no way out of the folder.
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "RawConnection.h"
#include "ServerTestBase.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

class StaticFilesTest : public ServerTestBase {
protected:
    void SetUp() override {
        ServerTestBase::SetUp();
        if (IsSkipped()) return;
        base = server->DataFolder() + "/site";
        root = base + "/app";
        for (const auto& folder : {root + "/sub", base + "/outside"}) fs::create_directories(folder);
        Write(base + "/secret.txt", "the secret next to the app");
        Write(base + "/outside/secret.txt", "the secret behind a link");
        fs::create_directory_symlink(base + "/outside", root + "/link-out");
        Write(root + "/.hidden", "a hidden file");
        Write(root + "/index.html", "<!doctype html><title>Tessary</title>");
        Write(root + "/sw.js", "self.addEventListener('fetch', () => {});");
        for (const char* name : {"tessary.3fa9c21b.wasm", "tessary.data", "music.sf2", "page.js", "shelf.json",
                                 "manifest.webmanifest", "icon.png", "sub/tessary-0a1b2c3d4e.js"}) {
            Write(root + "/" + name, std::string("bytes of ") + name);
        }
        Write(root + "/tessary.3fa9c21b.wasm.gz", "gzip bytes");
        Write(root + "/tessary.3fa9c21b.wasm.br", "brotli bytes");
        web = StartServer({"--web-root", root});
    }

    static void Write(const std::string& pPath, const std::string& pText) { std::ofstream(pPath, std::ios::binary) << pText; }

    RawConnection::Answer Get(const std::string& pPath, const std::string& pHeaders = "") const {
        RawConnection connection(web->Port());
        connection.Send("GET " + pPath + " HTTP/1.1\r\nHost: x\r\n" + pHeaders + "\r\n");
        auto answer = connection.Read();
        EXPECT_TRUE(answer) << pPath;
        return answer.value_or(RawConnection::Answer{});
    }

    std::string base, root;
    std::unique_ptr<ServerProcess> web;
};
INSTANTIATE_TEST_SUITE_P(Store, StaticFilesTest, ::testing::Values("sqlite"), [](const auto& pInfo) { return pInfo.param; });

TEST_P(StaticFilesTest, EachFileHasItsTypeAndItsCaching) {
    const std::string revalidate = "no-cache";
    const std::string forever = "public, max-age=31536000, immutable";
    struct Case {
        std::string path;
        std::string type;
        std::string cache;
    };
    const std::vector<Case> cases{
        {"/", "text/html; charset=utf-8", revalidate},
        {"/index.html", "text/html; charset=utf-8", revalidate},
        {"/sw.js", "text/javascript; charset=utf-8", revalidate},
        {"/tessary.conf", "text/plain; charset=utf-8", revalidate},
        {"/tessary.3fa9c21b.wasm", "application/wasm", forever},
        {"/sub/tessary-0a1b2c3d4e.js", "text/javascript; charset=utf-8", forever},
        {"/tessary.data", "application/octet-stream", revalidate},
        {"/music.sf2", "application/octet-stream", revalidate},
        {"/page.js", "text/javascript; charset=utf-8", revalidate},
        {"/shelf.json", "application/json", revalidate},
        {"/manifest.webmanifest", "application/manifest+json", revalidate},
        {"/icon.png", "image/png", revalidate},
    };
    for (const Case& c : cases) {
        auto answer = Get(c.path);
        EXPECT_EQ(answer.status, 200) << c.path;
        EXPECT_EQ(answer.headers["content-type"], c.type) << c.path;
        EXPECT_EQ(answer.headers["cache-control"], c.cache) << c.path;
        if (c.path != "/tessary.conf") {
            EXPECT_EQ(answer.headers["x-content-type-options"], "nosniff") << c.path;
            EXPECT_EQ(answer.headers["etag"].rfind("\"", 0), 0u) << c.path << ": a strong tag";
            EXPECT_FALSE(answer.headers["last-modified"].empty()) << c.path;
        }
    }
}

TEST_P(StaticFilesTest, AKnownVersionIsNotSentAgain) {
    auto first = Get("/page.js");
    const std::string tag = first.headers.at("etag");
    auto again = Get("/page.js", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(again.headers["etag"], tag);
    EXPECT_EQ(Get("/page.js", "If-None-Match: W/" + tag + "\r\n").status, 304) << "a weak match is a match";
    EXPECT_EQ(Get("/page.js", "If-None-Match: \"other\"\r\n").status, 200);

    // A file gzipped on the way out has a tag of its own, known again too.
    Write(root + "/long.js", std::string(4000, ';'));
    auto zipped = Get("/long.js", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(zipped.headers["content-encoding"], "gzip");
    const std::string zippedTag = zipped.headers["etag"];
    EXPECT_NE(zippedTag, Get("/long.js").headers["etag"]);
    EXPECT_EQ(Get("/long.js", "Accept-Encoding: gzip\r\nIf-None-Match: " + zippedTag + "\r\n").status, 304);

    std::this_thread::sleep_for(20ms);
    Write(root + "/page.js", "new bytes of page.js");
    auto changed = Get("/page.js", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, "new bytes of page.js");
    EXPECT_NE(changed.headers["etag"], tag);
}

TEST_P(StaticFilesTest, PrecompressedSiblingsGoToClientsThatTakeThem) {
    struct Case {
        const char* accept;
        const char* coding;
        const char* body;
    };
    const std::vector<Case> cases{
        {"gzip, deflate, br", "br", "brotli bytes"},
        {"gzip", "gzip", "gzip bytes"},
        {"br;q=0, gzip", "gzip", "gzip bytes"},
        {"", "", "bytes of tessary.3fa9c21b.wasm"},
    };
    std::set<std::string> tags;
    for (const Case& c : cases) {
        auto answer = Get("/tessary.3fa9c21b.wasm", *c.accept ? std::string("Accept-Encoding: ") + c.accept + "\r\n" : "");
        EXPECT_EQ(answer.headers["content-encoding"], c.coding) << c.accept;
        EXPECT_EQ(answer.body, c.body) << c.accept;
        EXPECT_EQ(answer.headers["content-type"], "application/wasm") << c.accept;
        EXPECT_EQ(answer.headers["vary"], "Accept-Encoding") << c.accept;
        tags.insert(answer.headers["etag"]);
    }
    EXPECT_EQ(tags.size(), 3u) << "each coding is its own entity";
}

TEST_P(StaticFilesTest, NoPathLeavesTheFolder) {
    for (const std::string path :
         {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E/secret.txt", "/sub/..%2f..%2fsecret.txt",
          "/sub/../../secret.txt", "/..%5csecret.txt", "/.hidden", "/%2ehidden", "/link-out/secret.txt",
          "//..//secret.txt", "/static/../../secret.txt", "/sub/%2e%2e/%2e%2e/secret.txt"}) {
        auto answer = Get(path);
        EXPECT_EQ(answer.status, 404) << path;
        EXPECT_EQ(answer.body.find("secret"), std::string::npos) << path;
    }
    EXPECT_EQ(Get("/sub/tessary-0a1b2c3d4e.js").status, 200);
}

}  // namespace
