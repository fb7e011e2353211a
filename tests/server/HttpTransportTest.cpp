// The server's HTTP transport through real sockets: slow and idle clients,
// limits, time-outs, both ways of gzip, the drain on SIGTERM and the metrics.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <zlib.h>

#include "account/Gzip.h"
#include "RawConnection.h"
#include "SelfSignedCertificate.h"
#include "ServerTestBase.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Starts its tests with the descriptor limit raised, since one of them alone holds more than 570
// sockets open in this process. Child processes started afterwards inherit the raised limit.
class HttpTransportTest : public ServerTestBase {
protected:
    static void SetUpTestSuite() {
        // Hundreds of sockets at once: take every descriptor the system allows.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        // A process may raise its soft limit up to the hard one without special rights.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
};
// The lambda ends the test names in the store's name instead of an index.
INSTANTIATE_TEST_SUITE_P(Store, HttpTransportTest, ::testing::Values("sqlite"), [](const auto& pInfo) { return pInfo.param; });

// Reads one memory field of a process from /proc in MiB: a line "VmHWM:   20480 kB" gives 20.0, as
// stod skips the blanks and stops before the unit. A process that has gone or a field that is not
// there gives 0.
double MemoryOf(pid_t pPid, const std::string& pField) {
    std::ifstream status("/proc/" + std::to_string(pPid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(pField + ":", 0) == 0) return std::stod(line.substr(pField.size() + 1)) / 1024.0;
    }
    return 0;
}

// Takes the rank as a fraction and picks a measured value without interpolating: of 250 values,
// 0.99 gives index 247. The index is capped at the last one, so a rank of 1 gives the largest. The
// values are passed by copy because they get sorted.
double Percentile(std::vector<double> pValues, double pRank) {
    if (pValues.empty()) return 0;
    std::sort(pValues.begin(), pValues.end());
    return pValues[std::min(pValues.size() - 1, static_cast<std::size_t>(pRank * pValues.size()))];
}

std::string Inflated(const std::string& pData) {
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib accept the gzip wrapper only, so a plain
    // zlib stream would fail here.
    inflateInit2(&stream, 15 + 16);
    // There is a single inflate call, so the output must fit at once: 400 bytes of input get room
    // for 21024. A text that inflates further would come back cut short.
    std::string out(pData.size() * 50 + 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pData.data()));
    stream.avail_in = static_cast<uInt>(pData.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    // avail_out is the room left unused, so the difference is the inflated length.
    out.resize(out.size() - stream.avail_out);
    inflateEnd(&stream);
    return out;
}

// Content-Length is computed from the body as sent, so a compressed body must be passed in already
// compressed. pExtra holds whole header lines, each with its own CRLF.
std::string RawPost(const std::string& pPath, const std::string& pBody, const std::string& pExtra = "") {
    return "POST " + pPath + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" + pExtra +
           "Content-Length: " + std::to_string(pBody.size()) + "\r\n\r\n" + pBody;
}

// 500 idle sockets and 64 that drip a byte a second hold no thread: other
// clients log in, fetch and send chains as fast as ever, and the header
// time-out ends the slow ones.
TEST_P(HttpTransportTest, SlowAndIdleSocketsDoNotHoldUpOtherClients) {
    // All sockets come from one address, so the limit per address has to be far above their
    // number. The header time-out of 4 s outlasts the 3 s of measuring, which keeps the slow
    // sockets open meanwhile.
    const auto target = StartServer({"--max-connections-per-address", "2000", "--header-timeout", "4"});
    std::vector<std::unique_ptr<RawConnection>> idle, dripping;
    for (int i = 0; i < 500; ++i) idle.push_back(std::make_unique<RawConnection>(target->Port()));
    for (int i = 0; i < 64; ++i) {
        dripping.push_back(std::make_unique<RawConnection>(target->Port()));
        dripping.back()->Send("POST /api/enter HTTP/1.1\r\n");
    }
    std::atomic<bool> done{false};
    std::thread drip([&] {
        while (!done) {
            // The bytes lengthen one header line that never gets its CRLF, so the request never
            // becomes complete.
            for (auto& connection : dripping) connection->Send("X");
            std::this_thread::sleep_for(1s);
        }
    });

    constexpr int kClients = 8;
    // Each client thread writes only to its own slot, and the outer vectors keep their size while
    // the threads run, so no lock is needed. They are read after the joins.
    std::vector<std::vector<double>> times(kClients);
    std::vector<int> failures(kClients, 0);
    std::vector<std::thread> clients;
    // The end is fixed before the clients log in, so a slow login leaves less time for measured
    // requests.
    const auto end = Clock::now() + 3s;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            const std::string token = Enter(*target, "busy" + std::to_string(c) + "@example.org");
            RawConnection connection(target->Port());
            std::string kidId;
            while (Clock::now() < end) {
                const auto start = Clock::now();
                connection.Send("GET /api/fetch?token=" + token + " HTTP/1.1\r\nHost: x\r\n\r\n");
                auto answer = connection.Read(10s);
                times[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (!answer || answer->status != 200) ++failures[c];
                // Every round also writes: the chain creates a kid and then fetches, so the store
                // is measured under both kinds of work.
                const Json chain = {{"requests", Json::array({CreateKid(token, "Kid"),
                                                              {{"method", "GET"}, {"resource", "/fetch?token=" + token}}})}};
                const auto chainStart = Clock::now();
                connection.Send(RawPost("/api/chain", chain.dump()));
                answer = connection.Read(10s);
                times[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - chainStart).count());
                if (!answer || answer->status != 200) ++failures[c];
            }
        });
    }
    for (auto& client : clients) client.join();
    std::vector<double> all;
    for (const auto& t : times) all.insert(all.end(), t.begin(), t.end());
    const double p99 = Percentile(all, 0.99);
    std::printf("with 500 idle and 64 dripping sockets: %zu fetches and chains, p50 %.1f ms, p99 %.1f ms\n", all.size(),
                Percentile(all, 0.5), p99);
    for (int c = 0; c < kClients; ++c) EXPECT_EQ(failures[c], 0) << "client " << c;
    // With 100 values or fewer, the p99 index is the last one, so a single slow answer would
    // decide the test. More than 100 leave at least the slowest out.
    EXPECT_GT(all.size(), 100u);
    // A correctness bound with a wide margin: before, such sockets held every thread for 30 s.
    EXPECT_LT(p99, 100.0);

    // The header time-out (4 s) ends the slow ones and the idle ones.
    EXPECT_TRUE(dripping.front()->ClosedWithin(5s));
    // The dripping goes on until after these checks: bytes that keep arriving must not put off the
    // header time-out.
    EXPECT_TRUE(idle.front()->ClosedWithin(5s));
    done = true;
    drip.join();
}

// A chunked body has the same cap as any other; the server reads no more
// than the cap and its memory stays bounded.
TEST_P(HttpTransportTest, AChunkedBodyOfThreeHundredMebibytesIsRefusedWithBoundedMemory) {
    // VmHWM is the peak of resident memory and does not fall when memory is freed, so a short
    // spike during the upload still shows in the second reading.
    const double before = MemoryOf(server->Pid(), "VmHWM");
    RawConnection connection(server->Port());
    connection.Send("POST /api/chain HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
    // The chunk size is hexadecimal: 100000 is 1,048,576 bytes, the same 1 MiB as the string that
    // follows.
    const std::string chunk = "100000\r\n" + std::string(1u << 20, 'a') + "\r\n";
    int sent = 0;
    while (sent < 300 && connection.Send(chunk)) ++sent;
    std::printf("the server took %d MiB of the 300 before it refused\n", sent);
    // The closing chunk of size 0 is never sent, so the server has to refuse in the middle of the
    // body. The loop ends early only when a send fails.
    EXPECT_LT(sent, 300) << "the body was taken whole";
    const double after = MemoryOf(server->Pid(), "VmHWM");
    std::printf("server peak memory: %.0f MiB before, %.0f MiB after\n", before, after);
    // Holding the 300 MiB body would exceed this bound by far, while ordinary buffers fit well
    // within it.
    EXPECT_LT(after - before, 100.0);
    EXPECT_EQ(Send(*server, "GET", "/healthz").status, 200);
}

// The gzipped login and all the fetches share one connection, so each answer must be framed
// exactly or the next one could not be read.
TEST_P(HttpTransportTest, GzipBodiesAreTakenAndLargeAnswersGoGzipped) {
    // A gzipped request body.
    const std::string body = EnterBody("zipped@example.org", "crayons").dump();
    RawConnection connection(server->Port());
    connection.Send(RawPost("/api/enter", Gzip::Compress(body), "Content-Encoding: gzip\r\n"));
    auto answer = connection.Read();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    const std::string token = Json::parse(answer->body).value("token", "");
    ASSERT_FALSE(token.empty());
    // The state of 3000 characters makes the account's fetch answer large, in contrast to the few
    // bytes of /healthz in the last case.
    Chain(*server, Json::array({CreateKid(token, "Kid", KidStateWith(std::string(3000, '1')))}));

    struct Case {
        const char* name;
        std::string path;
        std::string accept;
        bool gzipped;
    };
    // The same path is fetched three times and only Accept-Encoding differs, so the client's
    // header alone decides between the first three results. In "gzip;q=0" the coding is named but
    // ruled out.
    const std::vector<Case> cases{
        {"a large answer to a client that takes gzip", "/api/fetch?token=" + token, "gzip, deflate", true},
        {"gzip refused with q=0", "/api/fetch?token=" + token, "gzip;q=0", false},
        {"a client that takes none", "/api/fetch?token=" + token, "", false},
        {"a small answer", "/healthz", "gzip", false},
    };
    for (const Case& c : cases) {
        connection.Send("GET " + c.path + " HTTP/1.1\r\nHost: x\r\n" +
                        (c.accept.empty() ? "" : "Accept-Encoding: " + c.accept + "\r\n") + "\r\n");
        answer = connection.Read();
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, 200) << c.name;
        EXPECT_EQ(answer->headers.count("content-encoding") == 1, c.gzipped) << c.name;
        const std::string text = c.gzipped ? Inflated(answer->body) : answer->body;
        // With exceptions turned off, the parser returns a discarded value for broken text, so a
        // wrongly compressed or cut answer fails here with the case's name.
        EXPECT_FALSE(Json::parse(text, nullptr, false).is_discarded()) << c.name;
        // Vary tells caches to keep the gzipped answer away from clients that did not ask for it.
        if (c.gzipped) EXPECT_NE(answer->headers.at("vary").find("Accept-Encoding"), std::string::npos) << c.name;
    }
}

TEST_P(HttpTransportTest, ConnectionsAreLimitedPerAddressAndInAll) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int allowed;
    };
    // Each case sets only its own limit on a server of its own, so the two cannot hide each other.
    const std::vector<Case> cases{
        {"per address", {"--max-connections-per-address", "4"}, 4},
        {"in all", {"--max-connections", "3"}, 3},
    };
    for (const Case& c : cases) {
        const auto limited = StartServer(c.arguments);
        // The start's own check of the server has ended its connection.
        std::this_thread::sleep_for(200ms);
        std::vector<std::unique_ptr<RawConnection>> open;
        for (int i = 0; i < c.allowed; ++i) open.push_back(std::make_unique<RawConnection>(limited->Port()));
        // The pause lets the server take the allowed connections first; otherwise the extra one
        // might get a place and an expected one be closed.
        std::this_thread::sleep_for(200ms);
        RawConnection refused(limited->Port());
        // The extra connection sends nothing: it must be closed for being one too many, not for
        // what it asks.
        EXPECT_TRUE(refused.ClosedWithin(2s)) << c.name;
        // Turning the extra one away must not have cost any of the others its place.
        for (auto& connection : open) {
            connection->Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
            const auto answer = connection->Read();
            ASSERT_TRUE(answer) << c.name;
            EXPECT_EQ(answer->status, 200) << c.name;
        }
        open.pop_back();
        // The server needs a moment to notice the closed connection before its place counts as
        // free.
        std::this_thread::sleep_for(200ms);
        RawConnection next(limited->Port());
        next.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        const auto answer = next.Read();
        ASSERT_TRUE(answer) << c.name << ": a freed place is taken again";
        EXPECT_EQ(answer->status, 200);
    }
}

TEST_P(HttpTransportTest, KeptAliveConnectionsCloseWhenIdleAndRequestsMayBePipelined) {
    const auto brief = StartServer({"--idle-timeout", "1"});
    RawConnection connection(brief->Port());
    // Two requests in one write, answered in order; HEAD gets no body.
    connection.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\nHEAD /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto first = connection.Read();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body, "{\"status\":\"alive\"}");
    EXPECT_EQ(first->headers.at("connection"), "keep-alive");
    // The HEAD answer's length is that of the GET's body, which does not follow.
    connection.Send("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::this_thread::sleep_for(100ms);
    RawConnection expect(brief->Port());
    // Only the head is sent. A server that waited for the two bytes of body before answering would
    // leave both sides waiting.
    expect.Send("POST /api/enter HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
    const auto proceed = expect.Read(5s);
    ASSERT_TRUE(proceed);
    EXPECT_EQ(proceed->status, 100);
    expect.Send("{}");
    const auto refused = expect.Read(5s);
    ASSERT_TRUE(refused);
    // After the go-ahead the body is read and judged as usual: an empty object holds no login, so
    // the final answer is 400.
    EXPECT_EQ(refused->status, 400);

    RawConnection quiet(brief->Port());
    quiet.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(quiet.Read());
    const auto start = Clock::now();
    EXPECT_TRUE(quiet.ClosedWithin(5s));
    // The clock starts only after the answer was read, a little later than the server's idle time,
    // so the bound sits below the full second.
    EXPECT_GE(Clock::now() - start, 800ms) << "closed before the idle time-out";
}

// SIGTERM: no new connections, /readyz 503 to those who ask on theirs, the
// requests in flight answered, then exit 0.
TEST_P(HttpTransportTest, SigtermDrainsAndEndsCleanly) {
    const auto draining = StartServer({"--drain-seconds", "5"});
    const std::string token = Enter(*draining, "drain@example.org");
    // This connection is opened before the signal because new ones are turned away during the
    // drain, and the 503 of /readyz can then be seen only on an old one.
    RawConnection ready(draining->Port());
    ready.Send("GET /readyz HTTP/1.1\r\nHost: x\r\n\r\n");
    auto answer = ready.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);

    // A request half sent when the signal comes, and one on a kept-alive connection.
    const Json chain = {{"requests", Json::array({CreateKid(token, "Late")})}};
    const std::string late = RawPost("/api/chain", chain.dump());
    RawConnection inFlight(draining->Port());
    // Ten bytes of the body are held back, so the server knows the request but cannot run it until
    // after the signal.
    inFlight.Send(late.substr(0, late.size() - 10));
    // The blank line that ends the header is missing, so this second request is also unfinished
    // when the signal comes.
    ready.Send("GET /readyz HTTP/1.1\r\nHost: x\r\n");
    // The first pause lets the server read both halves before the signal, the second lets it begin
    // to drain.
    std::this_thread::sleep_for(200ms);
    kill(draining->Pid(), SIGTERM);
    std::this_thread::sleep_for(300ms);

    RawConnection newcomer(draining->Port());
    // Either outcome counts as refused: the connect fails, or it succeeds and the server closes at
    // once.
    EXPECT_TRUE(!newcomer.Connected() || newcomer.ClosedWithin(2s)) << "a new connection was taken while draining";
    ready.Send("\r\n");
    answer = ready.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503);
    EXPECT_EQ(answer->headers.at("connection"), "close");
    inFlight.Send(late.substr(late.size() - 10));
    answer = inFlight.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body;

    const auto start = Clock::now();
    int status = 0;
    waitpid(draining->Pid(), &status, 0);
    // The drain may last 5 s; the extra second is for shutting down.
    EXPECT_LT(Clock::now() - start, 6s);
    // WIFEXITED tells a normal exit from a death by the signal itself, which would mean that
    // SIGTERM was not handled.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << draining->Log();
    // A new server on the same data folder shows that the chain answered during the drain reached
    // the disk, and that the token outlives the restart.
    const auto restarted = StartServer({}, draining->DataFolder());
    const Reply fetched = Fetch(*restarted, token);
    ASSERT_EQ(fetched.body["kids"].size(), 1u) << "the answered chain is stored";
}

TEST_P(HttpTransportTest, MetricsAreValidPrometheusText) {
    const std::string token = Enter(*server, "counted@example.org");
    // Three good fetches and one with a wrong token make the counts checked below: 3 with status
    // 200, 1 with 401, and 4 in the histogram.
    for (int i = 0; i < 3; ++i) Fetch(*server, token);
    Send(*server, "GET", "/api/fetch?token=wrong");
    Send(*server, "GET", "/no/such/page");
    // Methods a client makes up are one label, whatever they are.
    for (const char* method : {"BREW", "PROPFIND"}) {
        RawConnection odd(server->Port());
        odd.Send(std::string(method) + " /nowhere HTTP/1.1\r\nHost: x\r\n\r\n");
        // Waiting for the answer makes sure the request has been handled before the metrics are
        // asked for.
        odd.Read();
    }
    RawConnection broken(server->Port());
    // This line is no valid request, so it has no route to be counted under and appears among the
    // refused requests instead.
    broken.Send("NOT HTTP\r\n\r\n");
    broken.Read();
    const Reply metrics = Send(*server, "GET", "/metrics");
    ASSERT_EQ(metrics.status, 200);
    // Only the beginning is compared, so a charset may follow the version.
    EXPECT_EQ(metrics.contentType.rfind("text/plain; version=0.0.4", 0), 0u);

    // Group 5 is the value. The groups before it are the name, the labels in braces, the first
    // label and the last of any further ones, so a new group in front would shift the number used
    // below.
    const std::regex sample(R"(([a-z_]+)(\{([a-z_]+="[^"\\]*")(,[a-z_]+="[^"\\]*")*\})? (-?[0-9.]+(e[-+]?[0-9]+)?|\+Inf|NaN))");
    const std::regex comment(R"(# (HELP|TYPE) [a-z_]+ .+)");
    std::map<std::string, double> values;
    std::istringstream lines(metrics.text);
    std::string line;
    double lastBucket = -1;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            EXPECT_TRUE(std::regex_match(line, comment)) << line;
            continue;
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, sample)) << line;
        // The cut is at the last blank because a label's value may contain blanks itself.
        const std::string series = line.substr(0, line.rfind(' '));
        values[series] = std::stod(match[5]);
        // Histogram buckets only grow.
        if (series.find("duration_seconds_bucket{route=\"/api/fetch\"") == 0) {
            EXPECT_GE(values[series], lastBucket) << line;
            lastBucket = values[series];
        }
    }
    // Looking up a series that is not there gives 0, so a missing or differently labelled one
    // fails these comparisons too.
    EXPECT_EQ((values["tessary_http_requests_total{route=\"/api/fetch\",method=\"GET\",status=\"200\"}"]), 3);
    EXPECT_EQ((values["tessary_http_requests_total{route=\"/api/fetch\",method=\"GET\",status=\"401\"}"]), 1);
    EXPECT_EQ((values["tessary_http_requests_total{route=\"other\",method=\"GET\",status=\"404\"}"]), 1);
    EXPECT_EQ((values["tessary_http_requests_total{route=\"other\",method=\"other\",status=\"404\"}"]), 2);
    EXPECT_EQ((values["tessary_http_refused_requests_total{status=\"400\"}"]), 1);
    // The +Inf bucket holds every observation whatever its duration, so it counts the refused
    // fetch along with the three good ones.
    EXPECT_EQ((values["tessary_http_request_duration_seconds_bucket{route=\"/api/fetch\",le=\"+Inf\"}"]), 4);
    // The connection that asks for the metrics is itself open, so the gauge cannot be 0.
    EXPECT_GE(values["tessary_http_open_connections"], 1);
    EXPECT_GE(values["tessary_workers"], 1);
    EXPECT_GE(values["tessary_store_connections_max"], 1);
    // An idle server may rightly report 0 for these two, so only their presence is checked.
    EXPECT_EQ(values.count("tessary_worker_queue_depth"), 1u);
    EXPECT_EQ(values.count("tessary_store_connections_in_use"), 1u);
}

// One worker and a queue of one: logins beyond them are answered 503 at once,
// with the time to wait, instead of waiting behind the others.
TEST_P(HttpTransportTest, AFullQueueAnswersBusyAtOnce) {
    const auto narrow = StartServer({"--threads", "1", "--max-queue", "1"});
    constexpr int kClients = 12;
    std::vector<RawConnection::Answer> answers(kClients);
    std::vector<std::unique_ptr<RawConnection>> connections;
    // All connections stand before the first login is sent, so the twelve requests arrive close
    // together and overrun the single worker and its queue.
    for (int c = 0; c < kClients; ++c) connections.push_back(std::make_unique<RawConnection>(narrow->Port()));
    for (int c = 0; c < kClients; ++c) {
        connections[c]->Send(RawPost("/api/enter", EnterBody("queue" + std::to_string(c) + "@example.org", "crayons").dump()));
    }
    int busy = 0, entered = 0;
    for (int c = 0; c < kClients; ++c) {
        const auto answer = connections[c]->Read(30s);
        ASSERT_TRUE(answer) << c;
        if (answer->status == 503) {
            ++busy;
            EXPECT_EQ(answer->headers.count("retry-after"), 1u);
            EXPECT_TRUE(Json::parse(answer->body, nullptr, false).contains("error"));
        } else {
            EXPECT_EQ(answer->status, 200) << answer->body;
            ++entered;
        }
    }
    // How many get in depends on timing, so the test asks only for at least one of each kind.
    EXPECT_GT(busy, 0);
    EXPECT_GT(entered, 0);
    const Reply metrics = Send(*narrow, "GET", "/metrics");
    // The newline belongs to the search: without it a count of 1 would also match a line that ends
    // in 10.
    EXPECT_NE(metrics.text.find("route=\"busy\",method=\"POST\",status=\"503\"} " + std::to_string(busy) + "\n"),
              std::string::npos) << metrics.text;
}

// A balancer asks /readyz: 503 while the store cannot be reached, though the
// process itself is alive.
class HttpReadinessTest : public ServerTestBase {};
// This suite runs on PostgreSQL because its database is separate from the server process and can
// be taken away while the server runs.
INSTANTIATE_TEST_SUITE_P(Store, HttpReadinessTest, ::testing::Values("postgresql"), [](const auto& pInfo) { return pInfo.param; });

TEST_P(HttpReadinessTest, ReadyOnlyWhileTheStoreAnswers) {
    EXPECT_EQ(Send(*server, "GET", "/readyz").status, 200);
    // Drops the database cluster under the running server; from here on only /readyz may change
    // its answer.
    cluster.reset();
    EXPECT_EQ(Send(*server, "GET", "/readyz").status, 503);
    EXPECT_EQ(Send(*server, "GET", "/healthz").status, 200);
}

// Over TLS too, a client that never finishes its handshake is cut off by the
// header time-out, and the others are served meanwhile.
TEST_P(HttpTransportTest, AStalledTlsHandshakeIsCutOff) {
    const SelfSignedCertificate certificate(server->DataFolder());
    ServerProcess::Options options;
    options.tlsCertificate = certificate.CertificatePath();
    options.tlsKey = certificate.KeyPath();
    options.arguments = {"--header-timeout", "1"};
    ServerProcess secure(options);
    RawConnection silent(secure.Port());
    RawConnection halfway(secure.Port());
    // The explicit length keeps the zero byte and the one after it. Built from the literal alone,
    // the string would end after four bytes.
    halfway.Send(std::string("\x16\x03\x01\x02\x00\x01", 6));
    // Login and fetch run while both stalled handshakes are pending, so a handshake that blocked
    // the server would show here.
    const std::string token = Enter(secure, "tls@example.org");
    EXPECT_EQ(Fetch(secure, token).status, 200);
    // One client sent nothing and the other only the start of a handshake; the 1 s time-out must
    // end both, and 4 s leaves room for a slow machine.
    EXPECT_TRUE(silent.ClosedWithin(4s));
    EXPECT_TRUE(halfway.ClosedWithin(4s));
}

}  // namespace
