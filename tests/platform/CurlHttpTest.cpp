#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include <unistd.h>

#include <filesystem>

#include "LoopbackServer.h"
#include "SelfSignedCertificate.h"
#include "engine/platform/HttpUrl.h"
#include "platform/curl/CurlHttp.h"

namespace {

// A real HTTP server on 127.0.0.1 with a few fixed answers.
class LocalServer {
public:
    LocalServer() {
        server.set_keep_alive_max_count(1);
        server.Get("/ok", [](const httplib::Request&, httplib::Response& pResponse) { pResponse.set_content("fine", "text/plain"); });
        server.Post("/echo", [](const httplib::Request& pRequest, httplib::Response& pResponse) {
            pResponse.set_content(pRequest.method + " " + pRequest.get_header_value("Content-Type") + " " + pRequest.body,
                                  "text/plain");
        });
        // The port is read through this when a request arrives, because it is not known yet while
        // the handlers are being registered.
        server.Get("/to-http", [this](const httplib::Request&, httplib::Response& pResponse) {
            pResponse.set_redirect("http://127.0.0.1:" + std::to_string(port) + "/ok");
        });
        server.Get("/huge", [](const httplib::Request&, httplib::Response& pResponse) {
            // One byte over the cap is the smallest answer that must be turned down.
            pResponse.set_content(std::string(CurlHttp::kMaxAnswerBytes + 1, 'x'), "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& pResponse) { pResponse.status = 404; });
        server.Get("/refused", [](const httplib::Request&, httplib::Response& pResponse) { pResponse.status = 401; });
        port = StartOnLoopback(server, thread);
    }
    ~LocalServer() {
        // Stopping comes first, since join waits for the serving thread to finish. The thread must
        // be joined before its member is destroyed, or the program would terminate.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& pPath) const { return "http://127.0.0.1:" + std::to_string(port) + pPath; }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

// HTTPS on 127.0.0.1 with a self-signed certificate, which the transport must refuse.
class TlsServer {
public:
    TlsServer()
        : folder(std::filesystem::temp_directory_path() / ("tessary-tls-" + std::to_string(::getpid()))),
          certificate((std::filesystem::create_directories(folder), folder.string())),
          server(certificate.CertificatePath().c_str(), certificate.KeyPath().c_str()) {
        server.Get("/ok", [](const httplib::Request&, httplib::Response& pResponse) { pResponse.set_content("fine", "text/plain"); });
        port = StartOnLoopback(server, thread);
    }
    ~TlsServer() {
        server.stop();
        thread.join();
        std::filesystem::remove_all(folder);
    }
    std::string Url(const std::string& pPath) const { return "https://127.0.0.1:" + std::to_string(port) + pPath; }

private:
    std::filesystem::path folder;
    SelfSignedCertificate certificate;
    httplib::SSLServer server;
    std::thread thread;
    int port = 0;
};

// Polls about once a millisecond, up to 20000 times. If nothing arrives it returns status 0 with
// an error, so a stuck request fails its case instead of hanging the run.
HttpAnswer Fetch(CurlHttp& pHttp, const HttpRequest& pRequest) {
    const auto id = pHttp.Start(pRequest);
    for (int i = 0; i < 20000; ++i) {
        pHttp.Poll();
        if (auto answer = pHttp.Take(id)) return *answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return HttpAnswer{0, "", "no answer"};
}

}  // namespace

TEST(CurlHttp, AnswersAndRefusals) {
    LocalServer server;
    TlsServer tls;
    CurlHttp http(5);
    struct Case {
        const char* name;
        HttpRequest request;
        int status;
        std::optional<std::string> error;  // "*" for any error
        std::string body;
        HttpFailure failure;
    };
    const Case cases[] = {
        {"GET on the loopback", {"GET", server.Url("/ok"), "", {}}, 200, std::nullopt, "fine", HttpFailure::NoFailure},
        {"POST with its header", {"POST", server.Url("/echo"), "{\"a\":1}", {{"Content-Type", "application/json"}}}, 200,
         std::nullopt, "POST application/json {\"a\":1}", HttpFailure::NoFailure},
        {"error status", {"GET", server.Url("/missing"), "", {}}, 404, "HTTP 404", "", HttpFailure::BadStatus},
        {"unauthorized", {"GET", server.Url("/refused"), "", {}}, 401, "HTTP 401", "", HttpFailure::BadStatus},
        {"redirect to plain http", {"GET", server.Url("/to-http"), "", {}}, 0, "*", "", HttpFailure::Other},
        {"answer over the cap", {"GET", server.Url("/huge"), "", {}}, 0, "answer too large", "", HttpFailure::TooLarge},
        {"plain http off this machine", {"GET", "http://192.0.2.1/api", "", {}}, 0,
         "refused: only https, or http to this machine", "", HttpFailure::Refused},
        {"not http at all", {"GET", "file:///etc/passwd", "", {}}, 0, "refused: only https, or http to this machine", "",
         HttpFailure::Refused},
        {"nobody listening", {"GET", "http://127.0.0.1:1/ok", "", {}}, 0, "*", "", HttpFailure::Unreachable},
        {"certificate nobody vouches for", {"GET", tls.Url("/ok"), "", {}}, 0, "*", "", HttpFailure::Certificate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpAnswer answer = Fetch(http, c.request);
        EXPECT_EQ(answer.status, c.status);
        if (!c.error) {
            EXPECT_FALSE(answer.error) << *answer.error;
        } else if (*c.error == "*") {
            EXPECT_TRUE(answer.error);
        } else {
            EXPECT_EQ(answer.error, c.error);
        }
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(answer.failure, c.failure);
    }
}

TEST(CurlHttp, ACancelledRequestIsForgotten) {
    LocalServer server;
    CurlHttp http(5);
    const auto id = http.Start({"GET", server.Url("/ok"), "", {}});
    // Cancelled before the first Poll. The polls that follow give an answer the chance to turn up,
    // and Take must still find none.
    http.Cancel(id);
    for (int i = 0; i < 20; ++i) http.Poll();
    EXPECT_FALSE(http.Take(id));
}

TEST(HttpUrl, WhatTheTransportAllows) {
    struct Case {
        const char* url;
        bool allowed;
        const char* host;
    };
    // The host is expected in lower case and without port, brackets or the part before "@", and it
    // is reported for refused URLs too. "127.example.org" shows that plain http needs a real
    // loopback address, not a name that merely begins like one.
    const Case cases[] = {
        {"https://api.example.org/api/enter", true, "api.example.org"},
        {"HTTPS://API.example.org:8443/x", true, "api.example.org"},
        {"http://127.0.0.1:8080/api", true, "127.0.0.1"},
        {"http://localhost/api", true, "localhost"},
        {"http://[::1]:9000/api", true, "::1"},
        {"http://127.example.org/api", false, "127.example.org"},
        {"http://user@evil.example/api", false, "evil.example"},
        {"http://192.168.1.10/api", false, "192.168.1.10"},
        {"ftp://127.0.0.1/x", false, "127.0.0.1"},
        {"Unknow environnement/api/enter", false, ""},
        {"https:///nohost", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HttpUrl::IsAllowed(c.url), c.allowed);
        EXPECT_EQ(HttpUrl::Host(c.url), c.host);
    }
    // Everything from the question mark on is dropped, and the token with it.
    EXPECT_EQ(HttpUrl::WithoutQuery("https://h/api/fetch?token=abc"), "https://h/api/fetch");
}

// Addresses that parsers read differently: plain http goes out only where
// the app's reading and curl's agree on a loopback host (the browser's URL
// reads the same table in tests/web/run-tests.mjs).
TEST(HttpUrl, TrickyAddressesAreAllowedOnlyWhereCurlConnectsToTheLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/api", true},
        {"http://user:secret@127.0.0.1/api", true},
        {"http://LOCALHOST/api", true},
        {"http://[::1]/api", true},
        {"http://127.0.0.1./api", true},
        {"https://evil.example/api", true},
        {"http://evil.example\\@127.0.0.1/", false},
        {"http://127.0.0.1\\@evil.example/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://evil.example#@127.0.0.1/", false},
        {"http://evil.example?@127.0.0.1/", false},
        {"http://%31%32%37.0.0.1/api", false},
        {"http://127%2e0.0.1/api", false},
        {"http://127.0.0.1.evil.example/api", false},
        {"http://0x7f.0.0.1/api", false},
        {"http://[::ffff:127.0.0.1]/api", false},
        {"http://localhost.evil.example/api", false},
        {"http:// 127.0.0.1/api", false},
        {"http://127.0.0.1\t/api", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(CurlHttp::IsAllowed(c.url), c.allowed);
        if (c.allowed) EXPECT_TRUE(HttpUrl::IsAllowed(c.url));
    }
}

TEST(CurlHttp, ABackslashAddressIsRefusedWithoutConnecting) {
    CurlHttp http;
    const auto id = http.Start({"GET", "http://evil.example\\@127.0.0.1/api/enter", "", {}});
    std::optional<HttpAnswer> answer;
    for (int i = 0; i < 50 && !answer; ++i) {
        http.Poll();
        answer = http.Take(id);
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->failure, HttpFailure::Refused);
}
