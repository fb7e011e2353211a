// The HTTP request reader on its own: requests of every transfer coding read
// the same however the network cuts them, and every limit holds.
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "account/Gzip.h"
#include "HttpRequestReader.h"

namespace {

using State = HttpRequestReader::State;

// The cases are sized around these numbers: a fill of 4096 bytes exceeds 2048, a body of 70 KiB
// exceeds 64 KiB, and 1 MiB of inflated zeros exceeds 256 KiB.
const HttpRequestReader::Limits kLimits{2048, 64 * 1024, 256 * 1024};

// One request and what the reader must make of it. Rows that fail stop at the status and leave the
// request's parts empty, since nothing is taken from a failed reader.
struct Case {
    const char* name;
    std::string bytes;
    // Complete: the method, path, query and body read; Failed: the status.
    State state;
    // Stays 0 for complete requests. A row with 400 is checked only for failing, while 413, 415
    // and 431 must match exactly.
    int status = 0;
    std::string method, path, query, body;
};

std::vector<Case> Cases() {
    const std::string json = "{\"user\":{\"email\":\"a@example.org\"}}";
    const std::string big(70 * 1024, 'b');
    const std::string zipped = Gzip::Compress(json);
    // A single repeated character packs far below the 64 KiB body limit, so only its inflated size
    // can get it refused.
    const std::string bomb = Gzip::Compress(std::string(1024 * 1024, '0'));
    // In the chunked row over the cap, two chunks of 0x8000 (32768) bytes fill the 64 KiB exactly.
    // The third sends only its size line, so the reader must refuse on the announced size without
    // waiting for the data.
    return {
        {"a GET with a query", "GET /api/fetch?token=abc&known=1 HTTP/1.1\r\nHost: x\r\n\r\n", State::Complete, 0, "GET",
         "/api/fetch", "token=abc&known=1", ""},
        {"a percent-encoded path", "GET /embed/caf%C3%A9 HTTP/1.1\r\nHost: x\r\n\r\n", State::Complete, 0, "GET",
         "/embed/caf\xC3\xA9", "", ""},
        {"a body by length", "POST /api/enter HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(json.size()) +
                                 "\r\n\r\n" + json, State::Complete, 0, "POST", "/api/enter", "", json},
        {"a chunked body", "POST /api/chain HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"a\":\r\n3\r\n12}\r\n0\r\n\r\n",
         State::Complete, 0, "POST", "/api/chain", "", "{\"a\":12}"},
        {"a gzip body", "POST /api/enter HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nContent-Length: " +
                            std::to_string(zipped.size()) + "\r\n\r\n" + zipped, State::Complete, 0, "POST", "/api/enter", "", json},
        {"HTTP/1.0", "GET / HTTP/1.0\r\n\r\n", State::Complete, 0, "GET", "/", "", ""},
        {"a body over the cap", "POST /api/chain HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(big.size()) +
                                    "\r\n\r\n" + big, State::Failed, 413},
        {"a chunked body over the cap", "POST /api/chain HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                            std::string("8000\r\n") + std::string(0x8000, 'c') + "\r\n8000\r\n" +
                                            std::string(0x8000, 'c') + "\r\n8000\r\n", State::Failed, 413},
        {"a gzip body over the cap once inflated", "POST /api/chain HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                                       std::to_string(bomb.size()) + "\r\n\r\n" + bomb, State::Failed, 413},
        {"a header over the cap", "GET / HTTP/1.1\r\nX-Fill: " + std::string(4096, 'f') + "\r\n\r\n", State::Failed, 431},
        {"an unknown coding", "POST / HTTP/1.1\r\nContent-Encoding: zstd\r\nContent-Length: 1\r\n\r\nx", State::Failed, 415},
        {"HTTP/2 as text", "PRI * HTTP/2.0\r\n\r\n", State::Failed, 400},
        {"a broken escape", "GET /a%zz HTTP/1.1\r\n\r\n", State::Failed, 400},
        {"an encoded NUL", "GET /a%00b HTTP/1.1\r\n\r\n", State::Failed, 400},
        {"a target without a slash", "GET api HTTP/1.1\r\n\r\n", State::Failed, 400},
    };
}

// Feeds pieces of 1 to 700 bytes until the reader completes or fails. Bytes left after that are
// not fed, as a refused request needs no more input.
HttpRequestReader::State ReadInPieces(HttpRequestReader& pReader, const std::string& pBytes, std::mt19937& pRandom) {
    std::size_t at = 0;
    while (at < pBytes.size() && pReader.Current() == State::NeedMore) {
        const std::size_t piece = std::uniform_int_distribution<std::size_t>(1, 700)(pRandom);
        // substr cuts the last piece to what is left, so at may end up past the size, which the
        // loop condition allows for.
        pReader.Feed(std::string_view(pBytes).substr(at, piece));
        at += piece;
    }
    return pReader.Current();
}

TEST(HttpRequestReaderTest, EachRequestReadsTheSameInAnyPieces) {
    // Each run cuts the requests differently; the seed is printed, and repeated in the failure
    // messages, so that a failing run can be replayed by setting it here.
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    std::mt19937 random(seed);
    for (const Case& c : Cases()) {
        for (int round = 0; round < 200; ++round) {
            HttpRequestReader reader(kLimits);
            // Round 0 feeds everything in one call as the plain case; the other 199 rounds cut it
            // at random.
            const State state = round == 0 ? reader.Feed(c.bytes) : ReadInPieces(reader, c.bytes, random);
            const std::string where = std::string(c.name) + ", round " + std::to_string(round) + ", seed " + std::to_string(seed);
            ASSERT_EQ(state, c.state) << where << ": " << reader.FailureReason();
            if (state == State::Failed) {
                // HTTP/2's preface may be refused for its version or its target.
                if (c.status != 400) EXPECT_EQ(reader.FailureStatus(), c.status) << where;
                continue;
            }
            const HttpRequest request = reader.Take();
            EXPECT_EQ(request.method, c.method) << where;
            EXPECT_EQ(request.path, c.path) << where;
            EXPECT_EQ(request.query, c.query) << where;
            EXPECT_EQ(request.body, c.body) << where;
        }
    }
}

TEST(HttpRequestReaderTest, PipelinedRequestsComeOneAfterTheOther) {
    // The body "ok" runs straight into the next GET, so only Content-Length: 2 tells where the
    // second request ends.
    const std::string bytes = "GET /a HTTP/1.1\r\n\r\nPOST /b HTTP/1.1\r\nContent-Length: 2\r\n\r\nokGET /c?x HTTP/1.1\r\n\r\n";
    std::vector<std::string> seen;
    std::string rest = bytes;
    while (!rest.empty()) {
        // A reader handles one request: what it did not use is handed to a fresh one, and the loop
        // ends once nothing is left over.
        HttpRequestReader reader(kLimits);
        ASSERT_EQ(reader.Feed(rest), State::Complete) << rest;
        const HttpRequest request = reader.Take();
        seen.push_back(request.method + " " + request.path + " " + request.body);
        rest = reader.Leftover();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"GET /a ", "POST /b ok", "GET /c "}));
}

TEST(HttpRequestReaderTest, WhatARefusedRequestSaidIsKeptForTheLogWithoutItsQuery) {
    struct LogCase {
        std::string bytes;
        std::string method, path;
    };
    // A dash stands for a method or path that could not be made out. The path with the broken
    // escape is kept as it was sent, because it cannot be decoded.
    for (const LogCase& c : std::vector<LogCase>{
             {"BREW /coffee?token=secret HTTP/1.1\r\nno colon\r\n\r\n", "BREW", "/coffee"},
             {"\x16\x03\x01\x02\x00", "-", "-"},
             {"GET /a%zz?token=secret HTTP/1.1\r\n\r\n", "GET", "/a%zz"},
         }) {
        HttpRequestReader reader(kLimits);
        ASSERT_EQ(reader.Feed(c.bytes), State::Failed) << c.bytes;
        EXPECT_EQ(reader.SeenMethod(), c.method) << c.bytes;
        EXPECT_EQ(reader.SeenPath(), c.path) << c.bytes;
    }
    HttpRequestReader expecting(kLimits);
    // Only the head is fed, so the reader still lacks the two bytes of body when it is asked
    // whether the client waits for a go-ahead.
    expecting.Feed("POST /api/enter HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
    EXPECT_TRUE(expecting.WantsContinue());
    expecting.Feed("{}");
    EXPECT_EQ(expecting.Current(), State::Complete);
}

}  // namespace
