// tessary-server under load: many clients, each with its own account and
// kept-alive connection, logging in, fetching and sending chains (a drawing
// changed, then the fetch) for a few seconds, on SQLite and on PostgreSQL
// (a throwaway cluster). Reports requests per second, the median and 99th
// percentile latency of each kind, the errors and the server's memory.
//
//   bench_server_load [--benchmark_filter=sqlite|postgresql|trivial]
//
// TESSARY_BENCH_CLIENTS (64) and TESSARY_BENCH_SECONDS (5) change the load.
// The trivial route (/healthz, which touches no store) is the ceiling of the
// HTTP layer itself; TESSARY_BENCH_PORT points it at a server already running
// on 127.0.0.1 instead of a new one.
// Every enter runs Argon2id (64 MiB, a few tens of milliseconds) on purpose:
// it is the price of a login, and one client in ten logs in again each round.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PostgresCluster.h"
#include "ServerProcess.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

int Setting(const char* pName, int pDefault) {
    const char* value = std::getenv(pName);
    return value && std::atoi(value) > 0 ? std::atoi(value) : pDefault;
}

// VmHWM (peak) or VmRSS of a process, in MiB.
double MemoryOf(pid_t pPid, const std::string& pField) {
    std::ifstream status("/proc/" + std::to_string(pPid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(pField + ":", 0) == 0) return std::stod(line.substr(pField.size() + 1)) / 1024.0;
    }
    return 0;
}

std::string Drawing(int pRound) {
    // The 240-cell grid: 480 triangles, some painted.
    std::string drawing = std::to_string(pRound) + "|20|12";
    for (int t = 0; t < 480; ++t) drawing += (t + pRound) % 3 == 0 ? "|0.9137255,0.3882353,0.1686275" : "|1,1,1";
    return drawing;
}

std::string KidState(int pRound) {
    std::string drawings;
    for (int d = 0; d < 10; ++d) drawings += "<string>" + Drawing(pRound + d) + "</string>";
    return "<?xml version=\"1.0\" encoding=\"utf-16\"?><KidState><Drawings>" + drawings +
           "</Drawings><Tutorials /><lastUpdate>2026-12-24T10:00:00Z</lastUpdate><totalTime>0</totalTime>"
           "<lastSessionTime>0</lastSessionTime><lastSessionDate>0001-01-01T00:00:00</lastSessionDate></KidState>";
}

Json EnterBody(const std::string& pEmail) {
    return Json{{"apiKey", ServerProcess::kApiKey},
                {"user", {{"email", pEmail}, {"locale", "en"}, {"password", "crayons"}}},
                {"device", {{"vendorId", ""}, {"platform", "android"}, {"version", "bench"}, {"product", "bench"}}}};
}

struct Samples {
    std::vector<double> enter, fetch, chain;
    long errors = 0;
    // Requests that got no answer at all (the connection failed).
    long transportErrors = 0;
};

double Percentile(std::vector<double> pValues, double pRank) {
    if (pValues.empty()) return 0;
    std::sort(pValues.begin(), pValues.end());
    return pValues[std::min(pValues.size() - 1, static_cast<std::size_t>(pRank * pValues.size()))];
}

// One client: log in (not counted: every client does it at once before the
// clock starts), then rounds of fetch and chain until the time is up.
void RunClient(const ServerProcess& pServer, int pIndex, Clock::time_point pStart, Clock::time_point pEnd,
               Samples& pSamples) {
    auto client = pServer.Client();
    client.set_keep_alive(true);
    const std::string email = "bench" + std::to_string(pIndex) + "@example.org";
    const auto timed = [&](std::vector<double>& pInto, auto pCall) {
        const auto start = Clock::now();
        auto result = pCall();
        pInto.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!result || result->status != 200) ++pSamples.errors;
        if (!result) ++pSamples.transportErrors;
        return result;
    };
    std::string token;
    const auto login = [&] {
        const auto result = timed(pSamples.enter, [&] {
            return client.Post("/api/enter", EnterBody(email).dump(), "application/json");
        });
        if (result && result->status == 200) token = Json::parse(result->body).value("token", "");
    };
    // A login of the warm-up that got no answer is tried again: the measure is
    // of logged-in clients.
    for (int attempt = 0; attempt < 5 && token.empty(); ++attempt) login();
    pSamples.enter.clear();
    pSamples.errors = 0;
    pSamples.transportErrors = 0;
    std::this_thread::sleep_until(pStart);
    std::string kidId;
    for (int round = 0; Clock::now() < pEnd; ++round) {
        if (round % 10 == 9 && pIndex % 10 == 0) login();
        timed(pSamples.fetch, [&] { return client.Get(("/api/fetch?token=" + token).c_str()); });
        Json kid = {{"firstName", "Kid"}, {"at", ""}, {"state", KidState(round)}};
        Json change = kidId.empty()
                          ? Json{{"method", "POST"}, {"resource", "/kids"}, {"body", {{"token", token}, {"kid", kid}}}}
                          : Json{{"method", "PUT"}, {"resource", "/kids/" + kidId}, {"body", {{"token", token}, {"kid", kid}}}};
        Json chain = {{"requests", Json::array({change, {{"method", "GET"}, {"resource", "/fetch?token=" + token}}})}};
        const auto result =
            timed(pSamples.chain, [&] { return client.Post("/api/chain", chain.dump(), "application/json"); });
        if (kidId.empty() && result && result->status == 200) {
            const Json answer = Json::parse(result->body, nullptr, false);
            if (answer.is_object()) kidId = answer["results"][0]["body"]["kid"].value("id", "");
        }
    }
}

// The failed requests as the server logged them ("POST /api/chain 401"), with
// their number, and its own lines about store failures.
void ReportFailures(const std::string& pLog) {
    std::map<std::string, int> failures;
    std::istringstream lines(pLog);
    std::string line;
    while (std::getline(lines, line)) {
        const auto failure = line.find("store failure: ");
        if (failure != std::string::npos) {
            ++failures[line.substr(failure)];
            continue;
        }
        std::istringstream fields(line);
        std::string time, address, method, path, status;
        if (!(fields >> time >> address >> method >> path >> status)) continue;
        if (path.rfind("/api/", 0) == 0 && status != "200") ++failures[method + " " + path + " " + status];
    }
    for (const auto& [what, count] : failures) std::fprintf(stderr, "server: %d x %s\n", count, what.c_str());
}

void ServerUnderLoad(benchmark::State& pState, bool pPostgres) {
    std::unique_ptr<PostgresCluster> cluster;
    if (pPostgres) {
        if (PostgresCluster::BinaryFolder().empty()) {
            pState.SkipWithError("PostgreSQL is not installed");
            return;
        }
        cluster = std::make_unique<PostgresCluster>();
    }
    ServerProcess::Options options;
    if (cluster) options.database = cluster->Url();
    // Every client comes from 127.0.0.1: the per-address limits would stop them.
    options.arguments = {"--max-address-failures", "100000000"};
    ServerProcess server(options);

    const int clients = Setting("TESSARY_BENCH_CLIENTS", 64);
    const int seconds = Setting("TESSARY_BENCH_SECONDS", 5);
    for (auto _ : pState) {
        std::vector<Samples> samples(static_cast<std::size_t>(clients));
        // The clients log in first; the measure starts once they all may have.
        const auto start = Clock::now() + std::chrono::seconds(clients / 16 + 2);
        const auto end = start + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] { RunClient(server, c, start, end, samples[static_cast<std::size_t>(c)]); });
        }
        for (auto& thread : threads) thread.join();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

        Samples all;
        for (const auto& s : samples) {
            all.enter.insert(all.enter.end(), s.enter.begin(), s.enter.end());
            all.fetch.insert(all.fetch.end(), s.fetch.begin(), s.fetch.end());
            all.chain.insert(all.chain.end(), s.chain.begin(), s.chain.end());
            all.errors += s.errors;
            all.transportErrors += s.transportErrors;
        }
        std::vector<double> every = all.enter;
        every.insert(every.end(), all.fetch.begin(), all.fetch.end());
        every.insert(every.end(), all.chain.begin(), all.chain.end());
        pState.counters["clients"] = clients;
        pState.counters["requests"] = static_cast<double>(every.size());
        pState.counters["req_per_s"] = static_cast<double>(every.size()) / elapsed;
        pState.counters["p50_ms"] = Percentile(every, 0.50);
        pState.counters["p99_ms"] = Percentile(every, 0.99);
        pState.counters["enter_p50_ms"] = Percentile(all.enter, 0.50);
        pState.counters["enter_p99_ms"] = Percentile(all.enter, 0.99);
        pState.counters["fetch_p50_ms"] = Percentile(all.fetch, 0.50);
        pState.counters["fetch_p99_ms"] = Percentile(all.fetch, 0.99);
        pState.counters["chain_p50_ms"] = Percentile(all.chain, 0.50);
        pState.counters["chain_p99_ms"] = Percentile(all.chain, 0.99);
        pState.counters["errors"] = static_cast<double>(all.errors);
        pState.counters["no_answer"] = static_cast<double>(all.transportErrors);
        pState.counters["server_rss_MiB"] = MemoryOf(server.Pid(), "VmRSS");
        pState.counters["server_peak_MiB"] = MemoryOf(server.Pid(), "VmHWM");
        if (all.errors > 0) ReportFailures(server.Log());
    }
}

// Clients on kept-alive connections asking /healthz as fast as it answers.
void BM_TrivialRoute(benchmark::State& pState) {
    std::unique_ptr<ServerProcess> own;
    int port = Setting("TESSARY_BENCH_PORT", 0);
    if (port == 0) {
        own = std::make_unique<ServerProcess>(ServerProcess::Options{});
        port = own->Port();
    }
    const int clients = Setting("TESSARY_BENCH_CLIENTS", 64);
    const int seconds = Setting("TESSARY_BENCH_SECONDS", 5);
    for (auto _ : pState) {
        std::vector<Samples> samples(static_cast<std::size_t>(clients));
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                auto& mine = samples[static_cast<std::size_t>(c)];
                while (Clock::now() < end) {
                    const auto start = Clock::now();
                    const auto result = client.Get("/healthz");
                    mine.fetch.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    if (!result) ++mine.transportErrors;
                }
            });
        }
        for (auto& thread : threads) thread.join();
        std::vector<double> every;
        long failed = 0;
        for (const auto& s : samples) {
            every.insert(every.end(), s.fetch.begin(), s.fetch.end());
            failed += s.transportErrors;
        }
        pState.counters["clients"] = clients;
        pState.counters["req_per_s"] = static_cast<double>(every.size()) / seconds;
        pState.counters["p50_ms"] = Percentile(every, 0.50);
        pState.counters["p99_ms"] = Percentile(every, 0.99);
        pState.counters["no_answer"] = static_cast<double>(failed);
        if (own) pState.counters["server_peak_MiB"] = MemoryOf(own->Pid(), "VmHWM");
    }
}

void BM_ServerUnderLoad_sqlite(benchmark::State& pState) { ServerUnderLoad(pState, false); }
void BM_ServerUnderLoad_postgresql(benchmark::State& pState) { ServerUnderLoad(pState, true); }

BENCHMARK(BM_TrivialRoute)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ServerUnderLoad_sqlite)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ServerUnderLoad_postgresql)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
