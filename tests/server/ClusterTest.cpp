// Three tessary-server processes behind HAProxy on one PostgreSQL, started by
// scripts/cluster.sh as an operator would. Clients run chains through HAProxy
// while one server process is killed (SIGKILL), PostgreSQL is restarted and
// another server is restarted with SIGTERM (its drain).
// Then every chain a client saw acknowledged is in the store, exactly once;
// nothing is in it twice; the clients sent again what got no answer, and the
// other processes took it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "ConnectionPool.h"
#include "PostgresCluster.h"
#include "ServerTestBase.h"

// Starts a cluster through its script, lets eight clients send chains without pause while servers
// and the database go down and come back, then compares what the clients noted with the tables.
// Each client runs in a thread of its own and keeps a ClientRecord, which the test thread adds up
// after the join. A chain that got no usable answer is sent again with the same body and id, and
// this is what makes "exactly once" testable. Client number and chain number appear in the request
// id, the report and the drawing, so rows can be matched to records.
extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using Json = nlohmann::ordered_json;

// Runs a program to its end and returns its exit code. Both a program that could not be started
// and one ended by a signal give -1, so callers need only compare with 0. The arguments are taken
// by value because argv needs pointers to writable text that lives until the call is over.
int RunProgram(std::vector<std::string> pArguments) {
    std::vector<char*> argv;
    for (auto& argument : pArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The p in the name means that PATH is searched. Passing environ hands over the variables set
    // with setenv, which is how the script gets its settings.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& pPath) {
    std::ifstream in(pPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads lines of the form NAME=value. The split is at the first equals sign, so a value may hold
// more of them: A=b=c gives b=c for A. Lines without one are passed over, and a repeated name
// keeps its last value.
std::map<std::string, std::string> ReadEnv(const fs::path& pPath) {
    std::map<std::string, std::string> values;
    std::istringstream lines(ReadAll(pPath));
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

bool Installed(const char* pProgram) {
    for (const char* folder : {"/usr/sbin/", "/usr/bin/"}) {
        if (fs::exists(std::string(folder) + pProgram)) return true;
    }
    return false;
}

// What one client saw.
struct ClientRecord {
    // Empty until the first chain is acknowledged; from then on it turns the client's creations
    // into updates.
    std::string kidId;
    // Chain number -> the server that acknowledged it.
    std::map<int, std::string> acknowledged;
    int resends = 0;
    // Resent chains acknowledged by another server than the one that failed
    // them (when the failure named one).
    int resentElsewhere = 0;
    // Problems are gathered as text in the client's thread and reported by the test thread once
    // all clients have ended.
    std::vector<std::string> faults;
};

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp at once, with the folder still empty and started still false, so
        // TearDown then has nothing to stop or remove.
        if (PostgresCluster::BinaryFolder().empty() || !Installed("haproxy")) {
            GTEST_SKIP() << "PostgreSQL or HAProxy is not installed: scripts/install-deps.sh installs them";
        }
        // mkdtemp writes the final name over the X's, so it needs a text it may change; the folder
        // is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "tessary-cluster-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
        // These variables have to be set before the script is started, since the child process
        // gets a copy of the environment as it is at that moment.
        setenv("TESSARY_SERVER_BIN", TESSARY_SERVER_BINARY, 1);
        setenv("TESSARY_API_KEY", ServerProcess::kApiKey, 1);
        setenv("TESSARY_CLUSTER_FAST", "1", 1);
        setenv("TESSARY_CLUSTER_SERVERS", "3", 1);
        setenv("TESSARY_CLUSTER_WATCH_PID", std::to_string(getpid()).c_str(), 1);
        // Each client sends thousands of events in a minute: far over a family's daily quota.
        setenv("TESSARY_CLUSTER_SERVER_ARGS", "--max-events 100000000", 1);
        ASSERT_EQ(Script({"start"}), 0) << "cluster.sh start failed";
        started = true;
        // The script leaves its settings in this file, so it can be read only after a successful
        // start. The port for the clients and the address of the database both come from it.
        env = ReadEnv(folder + "/cluster.env");
        port = std::stoi(env.at("HTTP_PORT"));
        // libpq looks up passwords in the file named by this variable, so it must be set before
        // Query opens its first connection.
        setenv("PGPASSFILE", (folder + "/pgpass").c_str(), 1);
    }

    void TearDown() override {
        // The cluster is stopped before its folder is touched, also when the test failed and the
        // folder is then kept for its logs.
        if (started) Script({"stop"});
        if (HasFailure() && !folder.empty()) {
            std::cerr << "cluster logs kept in " << folder << "\n";
            return;
        }
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code error;
        if (!folder.empty()) fs::remove_all(folder, error);
    }

    // The folder goes between the command and its arguments: {"restart-server", "2"} becomes
    // cluster.sh restart-server, the folder, 2. The list must hold at least the command.
    int Script(std::vector<std::string> pArguments) const {
        std::vector<std::string> command = {TESSARY_SOURCE_DIR "/scripts/cluster.sh", pArguments.front(), folder};
        command.insert(command.end(), pArguments.begin() + 1, pArguments.end());
        return RunProgram(command);
    }

    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(5);
        client.set_read_timeout(20);
        client.set_keep_alive(true);
        return client;
    }

    SqlRows Query(const std::string& pSql) const {
        // A new pool of one connection for each call, so none is held over the restart of
        // PostgreSQL.
        ConnectionPool pool(env.at("DATABASE_URL"), 1);
        auto connection = pool.Acquire();
        return connection->Execute(pSql);
    }

    // The file is read on each call because a restart gives the server another process id; the
    // test compares the two.
    pid_t ServerPid(int pNumber) const {
        return static_cast<pid_t>(std::stol(ReadAll(folder + "/server" + std::to_string(pNumber) + "/pid")));
    }

    std::string folder;
    std::map<std::string, std::string> env;
    int port = 0;
    bool started = false;
};

// The drawing begins with the number of the chain: chain 7 stores a string that begins 7|1|1|. The
// last check of the test finds the newest drawing by that number.
std::string StateWith(int pChain) {
    return "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<KidState>\n  <Drawings>\n    <string>" +
           std::to_string(pChain) + "|1|1|1,0,0|1,0,0</string>\n  </Drawings>\n  <Tutorials />\n"
           "  <lastUpdate>2026-12-24T10:00:00Z</lastUpdate>\n  <totalTime>0</totalTime>\n"
           "  <lastSessionTime>0</lastSessionTime>\n  <lastSessionDate>0001-01-01T00:00:00</lastSessionDate>\n"
           "</KidState>";
}

// A chain as the app sends it: the kid changed, a report, the fetch; each
// chain with its own request id, the same one on every copy.
Json ChainOf(int pClient, int pChain, const std::string& pToken, const std::string& pKidId) {
    // The name holds the client's number, so the test can later find each client's kid by name
    // alone.
    const Json kid = {{"firstName", "Kid" + std::to_string(pClient)}, {"at", ""}, {"state", StateWith(pChain)}};
    // Without an id the kid is created, with one it is updated. The id is learnt from the first
    // acknowledged chain.
    Json change = pKidId.empty()
                      ? Json{{"method", "POST"}, {"resource", "/kids"}, {"body", {{"token", pToken}, {"kid", kid}}}}
                      : Json{{"method", "PUT"}, {"resource", "/kids/" + pKidId}, {"body", {{"token", pToken}, {"kid", kid}}}};
    const Json event = {{"method", "POST"},
                        {"resource", "/events"},
                        {"body", {{"token", pToken}, {"event", {{"type", "chain"}, {"data", {{"client", pClient}, {"n", pChain}}}}}}}};
    // The id depends on nothing but the two numbers, as in client3-chain7, so no two chains share
    // one and each copy repeats it.
    return Json{{"requestId", "client" + std::to_string(pClient) + "-chain" + std::to_string(pChain)},
                {"requests", Json::array({change, event, {{"method", "GET"}, {"resource", "/fetch?token=" + pToken}}})}};
}

// No answer at all, or one of these four statuses, leaves it open whether the chain was applied,
// and the request id lets it be sent again without doubling it. Any other status is final for the
// client.
bool WorthSendingAgain(const httplib::Result& pResult) {
    return !pResult || pResult->status == 500 || pResult->status == 502 || pResult->status == 503 ||
           pResult->status == 504;
}

// One client: chains one after the other until pStop; a chain without an
// answer (or with a failure of the server side) is sent again, unchanged,
// until it is acknowledged.
void RunClient(int pPort, int pClient, const std::string& pToken, const std::atomic<bool>& pStop,
               ClientRecord& pRecord) {
    httplib::Client client("127.0.0.1", pPort);
    client.set_connection_timeout(5);
    client.set_read_timeout(20);
    client.set_keep_alive(true);
    // The stop flag is read only between chains, so a chain already begun is carried through to an
    // acknowledgement or a fault before the client ends.
    for (int chain = 0; !pStop.load(); ++chain) {
        // The body is built once, ahead of the attempts, so all copies are identical. The same id
        // with other content would be refused with 409.
        const std::string body = ChainOf(pClient, chain, pToken, pRecord.kidId).dump();
        std::string failedOn;
        // The limit counts from the start of the chain and is looked at only after a failed
        // attempt, so an attempt under way can run past it.
        const auto giveUp = Clock::now() + std::chrono::seconds(40);
        for (int attempt = 0;; ++attempt) {
            if (attempt > 0) {
                ++pRecord.resends;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            auto result = client.Post("/api/chain", body, "application/json");
            if (WorthSendingAgain(result)) {
                // A failure without an answer or without this header names no server; failedOn
                // then keeps the last name it had, or stays empty.
                if (result && result->has_header("X-Tessary-Server")) {
                    failedOn = result->get_header_value("X-Tessary-Server");
                }
                if (Clock::now() > giveUp) {
                    pRecord.faults.push_back("chain " + std::to_string(chain) + " never acknowledged");
                    return;
                }
                continue;
            }
            if (result->status != 200) {
                pRecord.faults.push_back("chain " + std::to_string(chain) + ": " + std::to_string(result->status) +
                                         " " + result->body);
                return;
            }
            const std::string server = result->get_header_value("X-Tessary-Server");
            const Json answer = Json::parse(result->body, nullptr, false);
            for (const Json& sub : answer.is_object() ? answer["results"] : Json::array()) {
                // Whole division keeps the first digit: 200 gives 2, 404 gives 4. A result without
                // a status counts as 0 and so is a fault too.
                if (sub.value("status", 0) / 100 != 2) {
                    pRecord.faults.push_back("chain " + std::to_string(chain) + ": a sub-request answered " +
                                             sub.dump());
                    return;
                }
            }
            pRecord.acknowledged[chain] = server;
            // Counts a chain once, and only if it was sent again, a failure named its server and
            // another server answered in the end.
            if (attempt > 0 && !failedOn.empty() && failedOn != server) ++pRecord.resentElsewhere;
            if (pRecord.kidId.empty() && answer.is_object()) {
                // The change of the kid is the first request of the chain, so its result holds the
                // new id. From the next chain on, the client sends updates.
                pRecord.kidId = answer["results"][0]["body"]["kid"].value("id", "");
            }
            break;
        }
    }
}

// Server 2 is killed, the database restarted and server 2 brought back before server 1 is drained,
// so servers 2 and 3 are there to take over from it. The pauses between the steps let the clients
// gather acknowledgements in each state of the cluster.
TEST_F(ClusterTest, AcknowledgedChainsSurviveAKilledServerAndAPostgresRestartAppliedOnce) {
    constexpr int kClients = 8;
    std::vector<std::string> tokens;
    for (int c = 0; c < kClients; ++c) {
        auto client = Client();
        const Json enter = {{"apiKey", ServerProcess::kApiKey},
                            {"user", {{"email", "cluster" + std::to_string(c) + "@example.org"}, {"locale", "en"},
                                      {"password", "crayons"}}},
                            {"device", {{"vendorId", ""}, {"platform", "android"}, {"version", "1"}, {"product", "t"}}}};
        const auto result = client.Post("/api/enter", enter.dump(), "application/json");
        ASSERT_TRUE(result && result->status == 200) << (result ? result->body : "no answer");
        tokens.push_back(Json::parse(result->body).value("token", ""));
    }

    std::atomic<bool> stop{false};
    std::vector<ClientRecord> records(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // A thread copies its arguments, so the flag and the record need std::cref and std::ref to
        // be shared. The list of records was given its full size beforehand, which keeps these
        // references valid.
        clients.emplace_back(RunClient, port, c, tokens[static_cast<std::size_t>(c)],
                             std::cref(stop), std::ref(records[static_cast<std::size_t>(c)]));
    }
    const auto countBy = [&](const std::string& pServer) {
        int count = 0;
        for (const auto& record : records) {
            for (const auto& [chain, server] : record.acknowledged) count += server == pServer;
        }
        return count;
    };

    std::this_thread::sleep_for(std::chrono::seconds(3));
    const pid_t killed = ServerPid(2);
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // Taken while server 2 is down. Any growth over this number by the end must come from the
    // restarted server 2.
    const int byKilledAfterKill = countBy("s2");
    ASSERT_EQ(Script({"restart-db"}), 0) << "PostgreSQL did not restart";
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ASSERT_EQ(Script({"restart-server", "2"}), 0) << "server 2 did not start again";
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // A restart as an operator does it: SIGTERM, the server drains, HAProxy
    // sees it not ready and sends the new requests elsewhere.
    const pid_t drained = ServerPid(1);
    ASSERT_EQ(Script({"restart-server", "1"}), 0) << "server 1 did not start again";
    EXPECT_NE(ServerPid(1), drained);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    stop = true;
    for (auto& client : clients) client.join();

    int acknowledged = 0, resends = 0, resentElsewhere = 0;
    for (int c = 0; c < kClients; ++c) {
        const auto& record = records[static_cast<std::size_t>(c)];
        for (const auto& fault : record.faults) ADD_FAILURE() << "client " << c << ": " << fault;
        acknowledged += static_cast<int>(record.acknowledged.size());
        resends += record.resends;
        resentElsewhere += record.resentElsewhere;
    }
    std::cerr << acknowledged << " chains acknowledged, " << resends << " copies sent again, " << resentElsewhere
              << " acknowledged by another server than the one that failed them; by server: s1 " << countBy("s1")
              << ", s2 " << countBy("s2") << ", s3 " << countBy("s3") << "\n";
    // The lower limit is 64 for the eight clients together, so the checks that follow cannot pass
    // for want of traffic.
    EXPECT_GT(acknowledged, 8 * kClients);
    EXPECT_GT(resends, 0) << "the kill and the restart cost some answers";
    EXPECT_GT(byKilledAfterKill, 0) << "s2 served before it was killed";
    EXPECT_GT(countBy("s1"), 0);
    EXPECT_GT(countBy("s3"), 0);
    EXPECT_GT(countBy("s2"), byKilledAfterKill) << "s2 came back into the rotation";

    // Every report in the store once; every acknowledged one there.
    std::map<std::string, int> stored;
    // Client and chain number make the data of each report unique, so a group with a count above 1
    // is a chain applied twice. That includes chains whose acknowledgement never reached the
    // client.
    for (const auto& row : Query("SELECT data, COUNT(*) FROM events GROUP BY data")) {
        stored[row[0].value_or("")] = std::stoi(row[1].value_or("0"));
    }
    for (const auto& [data, count] : stored) EXPECT_EQ(count, 1) << data << " was applied " << count << " times";
    for (int c = 0; c < kClients; ++c) {
        const auto& record = records[static_cast<std::size_t>(c)];
        for (const auto& [chain, server] : record.acknowledged) {
            // Builds the text of the report again to look it up. It matches because ordered_json
            // keeps the keys in the order written, client before n, as in the chain.
            const std::string data = Json{{"client", c}, {"n", chain}}.dump();
            EXPECT_EQ(stored.count(data), 1u) << "acknowledged chain " << data << " is not in the store";
        }
        // One kid per client, holding the last acknowledged drawing.
        const auto kids = Query("SELECT state FROM kids WHERE first_name = 'Kid" + std::to_string(c) + "'");
        ASSERT_EQ(kids.size(), 1u) << "client " << c << " has one kid";
        if (!record.acknowledged.empty()) {
            // The map is sorted by chain number, so its last entry is the newest acknowledged
            // chain.
            const int last = record.acknowledged.rbegin()->first;
            // The tag before the number and the bar after it make the match exact: a search for 7
            // finds neither 17 nor 70.
            EXPECT_NE(kids[0][0].value_or("").find("<string>" + std::to_string(last) + "|"), std::string::npos)
                << "client " << c << " last acknowledged chain " << last;
        }
    }
    // Each chain carries one id and one report, so the two tables must agree. A surplus on either
    // side would mean an id remembered without its report, or a report applied without its id.
    EXPECT_EQ(std::stoul(Query("SELECT COUNT(*) FROM chain_requests")[0][0].value_or("0")), stored.size())
        << "one remembered chain per report";
}

}  // namespace
