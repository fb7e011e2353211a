// Logins per second of tessary-server against Argon2id's own rate on this
// machine: the hash is the price of a login, so the server's rate is measured
// as a share of what its hashing threads can check with nothing else to do.
//
//   bench_logins [--benchmark_filter=sqlite|postgresql|argon2]
//
// TESSARY_BENCH_CLIENTS (64) and TESSARY_BENCH_SECONDS (5) change the load.
// The clients log in with the right password again and again; a full hashing
// queue answers 503 at once, which the counters show apart ("busy").

#include <benchmark/benchmark.h>

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PostgresCluster.h"
#include "ServerConfig.h"
#include "ServerProcess.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

int Setting(const char* pName, int pDefault) {
    const char* value = std::getenv(pName);
    return value && std::atoi(value) > 0 ? std::atoi(value) : pDefault;
}

double Percentile(std::vector<double> pValues, double pRank) {
    if (pValues.empty()) return 0;
    std::sort(pValues.begin(), pValues.end());
    return pValues[std::min(pValues.size() - 1, static_cast<std::size_t>(pRank * pValues.size()))];
}

Json EnterBody(int pIndex) {
    return Json{{"apiKey", ServerProcess::kApiKey},
                {"user", {{"email", "login" + std::to_string(pIndex) + "@example.org"}, {"locale", "en"},
                          {"password", "crayons"}}}};
}

// Checks of one stored hash per second, on as many threads as the server hashes with.
double Argon2Rate(unsigned pThreads, int pSeconds) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, "crayons", 7, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return 0;
    }
    std::atomic<long> checks{0};
    const auto end = Clock::now() + std::chrono::seconds(pSeconds);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < pThreads; ++t) {
        threads.emplace_back([&] {
            while (Clock::now() < end) {
                if (crypto_pwhash_str_verify(hash, "crayons", 7) == 0) ++checks;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    return static_cast<double>(checks) / pSeconds;
}

void BM_Argon2_alone(benchmark::State& pState) {
    if (sodium_init() < 0) {
        pState.SkipWithError("libsodium cannot start");
        return;
    }
    const unsigned threads = ServerConfig::DefaultHashThreads();
    for (auto _ : pState) {
        pState.counters["hash_threads"] = threads;
        pState.counters["checks_per_s"] = Argon2Rate(threads, Setting("TESSARY_BENCH_SECONDS", 5));
    }
}

void Logins(benchmark::State& pState, bool pPostgres) {
    if (sodium_init() < 0) {
        pState.SkipWithError("libsodium cannot start");
        return;
    }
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
    options.arguments = {"--max-address-failures", "100000000", "--max-accounts", "100000000"};
    ServerProcess server(options);
    const int clients = Setting("TESSARY_BENCH_CLIENTS", 64);
    const int seconds = Setting("TESSARY_BENCH_SECONDS", 5);
    // The accounts are made first, one at a time.
    for (int c = 0; c < clients; ++c) server.Client().Post("/api/enter", EnterBody(c).dump(), "application/json");

    for (auto _ : pState) {
        std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
        std::atomic<long> done{0}, busy{0}, failed{0};
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                auto client = server.Client();
                client.set_keep_alive(true);
                const std::string body = EnterBody(c).dump();
                while (Clock::now() < end) {
                    const auto start = Clock::now();
                    const auto result = client.Post("/api/enter", body, "application/json");
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                    if (result && result->status == 200) {
                        ++done;
                        latencies[static_cast<std::size_t>(c)].push_back(ms);
                    } else if (result && result->status == 503) {
                        ++busy;
                        // As the app does: wait what Retry-After says (a second) before trying again.
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                    } else {
                        ++failed;
                    }
                }
            });
        }
        for (auto& thread : threads) thread.join();
        std::vector<double> all;
        for (const auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
        const double rate = static_cast<double>(done) / seconds;
        const double argon2 = Argon2Rate(ServerConfig::DefaultHashThreads(), 2);
        pState.counters["clients"] = clients;
        pState.counters["logins_per_s"] = rate;
        pState.counters["argon2_per_s"] = argon2;
        pState.counters["share_of_argon2"] = argon2 > 0 ? rate / argon2 : 0;
        pState.counters["p50_ms"] = Percentile(all, 0.50);
        pState.counters["p99_ms"] = Percentile(all, 0.99);
        pState.counters["busy_503"] = static_cast<double>(busy);
        pState.counters["errors"] = static_cast<double>(failed);
    }
}

void BM_Logins_sqlite(benchmark::State& pState) { Logins(pState, false); }
void BM_Logins_postgresql(benchmark::State& pState) { Logins(pState, true); }

BENCHMARK(BM_Argon2_alone)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Logins_sqlite)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Logins_postgresql)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
