// Hostile and broken clients against the real server, on both stores: each
// attack is refused as it should be and the server goes on serving.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <regex>
#include <thread>


#include "account/Gzip.h"
#include "RawConnection.h"
#include "ServerTestBase.h"

namespace {

using namespace std::chrono_literals;

class HttpAttackTest : public ServerTestBase {
protected:
    // The server still answers a family: a login and a fetch.
    void ExpectStillServing(const ServerProcess& pServer, const std::string& pAfter) {
        EXPECT_EQ(Send(pServer, "GET", "/healthz").status, 200) << "after " << pAfter;
        const std::string token = Enter(pServer, "family@example.org");
        EXPECT_EQ(Fetch(pServer, token).status, 200) << "after " << pAfter;
    }

    static std::string Request(const std::string& pHead, const std::string& pBody) {
        return pHead + "Host: 127.0.0.1\r\nContent-Length: " + std::to_string(pBody.size()) + "\r\n\r\n" + pBody;
    }
};
TESSARY_ON_BOTH_STORES(HttpAttackTest);

std::string Chunked(const std::string& pData, std::size_t pChunk) {
    std::string out;
    char size[32];
    for (std::size_t at = 0; at < pData.size(); at += pChunk) {
        const std::string piece = pData.substr(at, pChunk);
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

TEST_P(HttpAttackTest, EachAttackIsRefusedAndTheServerGoesOn) {
    const std::string deep = "{\"requests\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Past the inflated cap (64 MiB), in about 250 KB on the wire.
    const std::string bomb = Gzip::Compress(std::string(256u * 1024u * 1024u, '0'), Gzip::kFastLevel);
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        // Refused before any handler saw it: the connection ends.
        bool closes = true;
    };
    const std::vector<Case> cases{
        {"a JSON body nested 100,000 deep, before any token", Request("POST /api/chain HTTP/1.1\r\n", deep), 400, false},
        {"the same on events", Request("POST /api/events HTTP/1.1\r\n", "{\"data\":" + std::string(100000, '[') +
                                                                          std::string(100000, ']') + "}"), 400, false},
        {"a chunked body over the cap",
         "POST /api/chain HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
             Chunked(std::string(17u * 1024u * 1024u, 'a'), 1u << 20), 413},
        {"a length over the cap, refused before the body", "POST /api/chain HTTP/1.1\r\nHost: x\r\nContent-Length: 999999999\r\n\r\n", 413},
        {"a gzip bomb (256 MiB of zeros)",
         "POST /api/chain HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nContent-Length: " +
             std::to_string(bomb.size()) + "\r\n\r\n" + bomb, 413},
        {"a damaged gzip body", Request("POST /api/enter HTTP/1.1\r\nContent-Encoding: gzip\r\n", "not gzip at all"), 400},
        {"an unknown content coding", Request("POST /api/enter HTTP/1.1\r\nContent-Encoding: zstd\r\n", "{}"), 415},
        {"a header of 64 KiB", "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Fill: " + std::string(64 * 1024, 'f') + "\r\n\r\n", 431},
        {"an address of 8 KiB", "GET /" + std::string(8192, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"a NUL in the path", "GET /api/fetch%00x HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"not HTTP at all", "\x16\x03\x01 hello there\r\n\r\n", 400},
        {"HTTP/2 spoken as text", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 400},
        {"a bad chunk size", "POST /api/enter HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
    };
    for (const Case& c : cases) {
        RawConnection connection(server->Port());
        ASSERT_TRUE(connection.Connected()) << c.name;
        // Sent in pieces: a refused one stops the sending.
        for (std::size_t at = 0; at < c.bytes.size() && connection.Send(c.bytes.substr(at, 1u << 20)); at += 1u << 20) {
        }
        const auto answer = connection.Read(20s);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, c.status) << c.name << ": " << answer->body;
        if (c.closes) {
            // What follows a refused request cannot be trusted: the connection ends.
            EXPECT_EQ(answer->headers.at("connection"), "close") << c.name;
            EXPECT_TRUE(connection.ClosedWithin(3s)) << c.name;
        }
        ExpectStillServing(*server, c.name);
    }
}

// Families arriving at once all get in: the listen queue is the system's, not 5.
TEST_P(HttpAttackTest, ManyConnectionsAtOnceAreAllAnswered) {
    const auto roomy = StartServer({"--max-connections-per-address", "2000"});
    constexpr int kClients = 400;
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < kClients; ++i) connections.push_back(std::make_unique<RawConnection>(roomy->Port()));
    int answered = 0;
    for (auto& connection : connections) connection->Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    for (auto& connection : connections) {
        const auto answer = connection->Read(20s);
        if (answer && answer->status == 200) ++answered;
    }
    EXPECT_EQ(answered, kClients);
}

// Small answers on a kept-alive connection wait for no delayed acknowledgement:
// one write per answer and TCP_NODELAY. Two writes without it cost about 40 ms each.
TEST_P(HttpAttackTest, SmallAnswersOnAKeptAliveConnectionComeWithoutDelay) {
    const std::string token = Enter(*server, "quick@example.org");
    RawConnection connection(server->Port());
    constexpr int kRequests = 100;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRequests; ++i) {
        connection.Send("GET /api/fetch?token=" + token + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const auto answer = connection.Read(10s);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
    }
    const double mean = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRequests;
    std::printf("mean time of a fetch on one kept-alive connection: %.2f ms\n", mean);
    // A bound with a wide margin: the fault it catches costs 40 ms a request.
    EXPECT_LT(mean, 20.0);
}

TEST_P(HttpAttackTest, ASecondServerOnABusyPortRefusesToStart) {
    try {
        const auto second = StartServer({"--port", std::to_string(server->Port())});
        ADD_FAILURE() << "a second server started on port " << server->Port();
    } catch (const std::exception& error) {
        const std::string log = error.what();
        EXPECT_NE(log.find("cannot listen on 127.0.0.1:" + std::to_string(server->Port())), std::string::npos) << log;
        EXPECT_NE(log.find("in use"), std::string::npos) << log;
    }
    ExpectStillServing(*server, "a second server tried the port");
}

// Requests that never became one still get their line, with address, method,
// path (never the query) and the time they really took.
TEST_P(HttpAttackTest, MalformedAndSlowRequestsAreLoggedWithWhatTheySaid) {
    const auto strict = StartServer({"--header-timeout", "1"});
    {
        RawConnection connection(strict->Port());
        connection.Send("BREW /coffee?token=sekrit-token HTTP/1.1\r\nNo colon in this line\r\n\r\n");
        const auto answer = connection.Read();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400);
    }
    {
        RawConnection connection(strict->Port());
        connection.Send("GET /healthz?token=other-sekrit HTTP/1.1\r\n");
        std::this_thread::sleep_for(400ms);
        connection.Send("Host: x\r\n\r\n");
        const auto answer = connection.Read();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
    }
    {
        RawConnection connection(strict->Port());
        connection.Send("POST /api/enter HTTP/1.1\r\nHost: x\r\n");
        EXPECT_TRUE(connection.ClosedWithin(5s)) << "a header that never ends is cut off";
    }
    strict->Stop();
    const std::string log = strict->Log();
    EXPECT_EQ(log.find("sekrit"), std::string::npos) << log;
    EXPECT_NE(log.find(" 127.0.0.1 BREW /coffee 400 "), std::string::npos) << log;
    EXPECT_NE(log.find(" 127.0.0.1 POST /api/enter 408 "), std::string::npos) << log;
    std::smatch slow;
    ASSERT_TRUE(std::regex_search(log, slow, std::regex(R"( 127\.0\.0\.1 GET /healthz 200 ([0-9.]+)ms )"))) << log;
    // The server reads the first bytes a little after they were sent: counted from the
    // last byte, the duration would be near 0.
    EXPECT_GE(std::stod(slow[1]), 300.0) << "the duration counts from the first byte";
}

}  // namespace
