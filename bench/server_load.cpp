// tessary-server under load: many clients, each with its own account and
// kept-alive connection, for a few seconds per workload:
//   ceiling  a trivial route of the same server (/healthz): what the HTTP side
//            and the proxy give at most;
//   fetch    the kid list, naming the revision the client holds, as the app does;
//   chain    a drawing changed (the kid's whole state, on its revision), then the
//            fetch, in one chain;
//   mix      fetch and chain in turn, one client in ten logging in again each
//            tenth round (Argon2id, 64 MiB, on purpose: the price of a login).
// Each on these deployments (all on 127.0.0.1):
//   sqlite/1             one process on SQLite
//   sqlite/3+haproxy     three processes on one SQLite file behind HAProxy
//   postgresql/1         one process on PostgreSQL (a throwaway cluster)
//   postgresql/1+haproxy one process behind HAProxy (scripts/cluster.sh)
//   postgresql/3+haproxy three processes behind HAProxy (scripts/cluster.sh)
// Reports requests per second, the median and 99th percentile latency, the
// errors (answers other than 200), the requests that got no answer, the
// servers' memory and the CPUs the servers and the clients kept busy.
//
//   bench_server_load [--benchmark_filter=postgresql/3]    bench/server-bench.sh prints a table
//
// The servers of the HAProxy deployments run on TESSARY_BENCH_CPUS_PER_SERVER
// CPUs each (2), as if each had a small machine of its own: on one machine
// shared by all, three unpinned processes only share the same CPUs.
// TESSARY_BENCH_PORT runs the workloads against a server already running on
// 127.0.0.1 instead ("running/1"; it needs the per-address limits raised).
// TESSARY_BENCH_CLIENTS (64) and TESSARY_BENCH_SECONDS (5) change the load;
// TESSARY_BENCH_PGBOUNCER=1 puts pgbouncer between the cluster's servers and
// PostgreSQL; TESSARY_BENCH_REQUEST_ID=1 sends each chain with a requestId.

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PostgresCluster.h"
#include "ServerProcess.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

int Setting(const char* pName, int pDefault) {
    const char* value = std::getenv(pName);
    return value && std::atoi(value) > 0 ? std::atoi(value) : pDefault;
}

std::string ReadAll(const fs::path& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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

// CPU seconds (user and system) a process used so far.
double CpuSecondsOf(pid_t pPid) {
    const std::string stat = ReadAll("/proc/" + std::to_string(pPid) + "/stat");
    // The fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int RunProgram(std::vector<std::string> pArguments) {
    std::vector<char*> argv;
    for (auto& argument : pArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// Where the clients send their requests, and the processes that answer.
class Deployment {
public:
    virtual ~Deployment() = default;
    virtual std::string Host() const = 0;
    virtual int Port() const = 0;
    virtual std::vector<pid_t> ServerPids() const = 0;
    virtual pid_t ProxyPid() const { return -1; }
    // The servers' log lines, for the failures.
    virtual std::string Log() const = 0;
};

class SingleProcess : public Deployment {
public:
    explicit SingleProcess(bool pPostgres) {
        if (pPostgres) cluster = std::make_unique<PostgresCluster>();
        ServerProcess::Options options;
        if (cluster) options.database = cluster->Url();
        // Every client comes from 127.0.0.1: the per-address limits would stop them.
        options.arguments = {"--max-address-failures", "100000000", "--max-accounts", "100000000", "--max-events",
                             "100000000"};
        server = std::make_unique<ServerProcess>(options);
    }
    std::string Host() const override { return "127.0.0.1"; }
    int Port() const override { return server->Port(); }
    std::vector<pid_t> ServerPids() const override { return {server->Pid()}; }
    std::string Log() const override { return server->Log(); }

private:
    std::unique_ptr<PostgresCluster> cluster;
    std::unique_ptr<ServerProcess> server;
};

// A server already running on 127.0.0.1 (TESSARY_BENCH_PORT), for comparing
// builds or HTTP layers side by side.
class RunningServer : public Deployment {
public:
    explicit RunningServer(int pPort) : port(pPort) {}
    std::string Host() const override { return "127.0.0.1"; }
    int Port() const override { return port; }
    std::vector<pid_t> ServerPids() const override { return {}; }
    std::string Log() const override { return ""; }

private:
    int port;
};

// scripts/cluster.sh in a temporary folder.
class BalancedCluster : public Deployment {
public:
    BalancedCluster(const std::string& pStore, int pServers) {
        std::string pattern = (fs::temp_directory_path() / "tessary-bench-cluster-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        setenv("TESSARY_SERVER_BIN", TESSARY_SERVER_BINARY, 1);
        setenv("TESSARY_API_KEY", ServerProcess::kApiKey, 1);
        setenv("TESSARY_CLUSTER_STORE", pStore.c_str(), 1);
        setenv("TESSARY_CLUSTER_SERVERS", std::to_string(pServers).c_str(), 1);
        // As the single process's throwaway cluster: no fsync.
        setenv("TESSARY_CLUSTER_FAST", "1", 1);
        // Stopped with the benchmark however it ends (Ctrl-C included).
        setenv("TESSARY_CLUSTER_WATCH_PID", std::to_string(getpid()).c_str(), 1);
        setenv("TESSARY_CLUSTER_PGBOUNCER", Setting("TESSARY_BENCH_PGBOUNCER", 0) == 1 ? "1" : "0", 1);
        setenv("TESSARY_CLUSTER_SERVER_ARGS",
               "--max-address-failures 100000000 --max-accounts 100000000 --max-events 100000000", 1);
        setenv("TESSARY_CLUSTER_CPUS_PER_SERVER", std::to_string(Setting("TESSARY_BENCH_CPUS_PER_SERVER", 2)).c_str(), 1);
        if (RunProgram({kScript, "start", folder}) != 0) throw std::runtime_error("cluster.sh start failed");
        std::istringstream lines(ReadAll(folder + "/cluster.env"));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("HTTP_PORT=", 0) == 0) port = std::stoi(line.substr(10));
        }
        servers = pServers;
    }
    ~BalancedCluster() override {
        RunProgram({kScript, "stop", folder});
        std::error_code error;
        fs::remove_all(folder, error);
    }
    std::string Host() const override { return "127.0.0.1"; }
    int Port() const override { return port; }
    std::vector<pid_t> ServerPids() const override {
        std::vector<pid_t> pids;
        for (int n = 1; n <= servers; ++n) {
            pids.push_back(static_cast<pid_t>(std::stol(ReadAll(folder + "/server" + std::to_string(n) + "/pid"))));
        }
        return pids;
    }
    pid_t ProxyPid() const override { return static_cast<pid_t>(std::stol(ReadAll(folder + "/haproxy.pid"))); }
    std::string Log() const override {
        std::string log;
        for (int n = 1; n <= servers; ++n) log += ReadAll(folder + "/server" + std::to_string(n) + "/server.log");
        return log;
    }

private:
    static constexpr const char* kScript = TESSARY_SOURCE_DIR "/scripts/cluster.sh";
    std::string folder;
    int port = 0;
    int servers = 0;
};

struct Samples {
    std::vector<double> enter, fetch, chain, ceiling;
    long errors = 0;
    // Requests that got no answer at all (the connection failed).
    long transportErrors = 0;
};

double Percentile(std::vector<double> pValues, double pRank) {
    if (pValues.empty()) return 0;
    std::sort(pValues.begin(), pValues.end());
    return pValues[std::min(pValues.size() - 1, static_cast<std::size_t>(pRank * pValues.size()))];
}

enum class Workload { Ceiling, Fetch, Chain, Mix };

// One client's account and kid, kept from workload to workload.
struct ClientAccount {
    std::string email;
    std::string token;
    std::string kidId;
    std::string revision;
    int round = 0;
};

httplib::Client ClientOf(const Deployment& pDeployment) {
    httplib::Client client(pDeployment.Host(), pDeployment.Port());
    client.set_connection_timeout(10);
    client.set_read_timeout(60);
    client.set_keep_alive(true);
    // A real app's client sends a request in one write; this one needs this.
    client.set_tcp_nodelay(true);
    return client;
}

void LogIn(const Deployment& pDeployment, ClientAccount& pAccount) {
    auto client = ClientOf(pDeployment);
    // A login of the warm-up that got no answer, or "busy" (the hashing queue
    // is short), is tried again: the measure is of logged-in clients.
    for (int attempt = 0; attempt < 30 && pAccount.token.empty(); ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto result = client.Post("/api/enter", EnterBody(pAccount.email).dump(), "application/json");
        if (result && result->status == 200) pAccount.token = Json::parse(result->body).value("token", "");
    }
}

// One client: rounds of its workload until the time is up.
void RunClient(const Deployment& pDeployment, Workload pWorkload, ClientAccount& pAccount, int pIndex,
               Clock::time_point pStart, Clock::time_point pEnd, Samples& pSamples) {
    auto client = ClientOf(pDeployment);
    const bool withRequestId = Setting("TESSARY_BENCH_REQUEST_ID", 0) == 1;
    const auto timed = [&](std::vector<double>& pInto, auto pCall) {
        const auto start = Clock::now();
        auto result = pCall();
        pInto.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!result) ++pSamples.transportErrors;
        if (!result || result->status != 200) ++pSamples.errors;
        return result;
    };
    // As the app: the fetch names the revision of the kid the client holds, and
    // a change names the revision it was made on.
    const auto fetchResource = [&] {
        std::string resource = "/fetch?token=" + pAccount.token;
        if (!pAccount.kidId.empty()) resource += "&known=" + pAccount.kidId + "." + pAccount.revision;
        return resource;
    };
    const auto fetch = [&] {
        timed(pSamples.fetch, [&] { return client.Get(("/api" + fetchResource()).c_str()); });
    };
    const auto chain = [&] {
        const int round = pAccount.round++;
        Json kid = {{"firstName", "Kid"}, {"at", ""}, {"state", KidState(round)}};
        if (!pAccount.revision.empty()) kid["revision"] = pAccount.revision;
        Json body = {{"token", pAccount.token}, {"kid", kid}};
        Json change = pAccount.kidId.empty()
                          ? Json{{"method", "POST"}, {"resource", "/kids"}, {"body", body}}
                          : Json{{"method", "PUT"}, {"resource", "/kids/" + pAccount.kidId}, {"body", body}};
        Json requests = Json::array({change, {{"method", "GET"}, {"resource", fetchResource()}}});
        Json chainBody = {{"requests", requests}};
        if (withRequestId) {
            std::string id = pAccount.email + "-" + std::to_string(round);
            std::replace(id.begin(), id.end(), '@', '.');
            chainBody["requestId"] = id;
        }
        const auto result = timed(pSamples.chain, [&] {
            return client.Post("/api/chain", chainBody.dump(), "application/json");
        });
        if (result && result->status == 200) {
            const Json answer = Json::parse(result->body, nullptr, false);
            if (!answer.is_object()) return;
            const Json& stored = answer["results"][0]["body"]["kid"];
            if (!stored.is_object()) return;
            pAccount.kidId = stored.value("id", pAccount.kidId);
            pAccount.revision = stored.value("revision", pAccount.revision);
        }
    };
    std::this_thread::sleep_until(pStart);
    for (int round = 0; round == 0 || Clock::now() < pEnd; ++round) {
        switch (pWorkload) {
            case Workload::Ceiling:
                timed(pSamples.ceiling, [&] { return client.Get("/healthz"); });
                break;
            case Workload::Fetch:
                fetch();
                break;
            case Workload::Chain:
                chain();
                break;
            case Workload::Mix:
                if (round % 10 == 9 && pIndex % 10 == 0) {
                    timed(pSamples.enter, [&] {
                        return client.Post("/api/enter", EnterBody(pAccount.email).dump(), "application/json");
                    });
                }
                fetch();
                chain();
                break;
        }
    }
}

// The failed requests as the servers logged them ("POST /api/chain 401"), with
// their number, and their own lines about store failures.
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
        if (path.rfind("/api/", 0) == 0 && status != "200" && path != "/api/fetch") {
            ++failures[method + " " + path + " " + status];
        }
    }
    for (const auto& [what, count] : failures) std::fprintf(stderr, "server: %d x %s\n", count, what.c_str());
}

// The deployment of the last benchmark, kept while the next ones use the same:
// starting a cluster costs seconds, and the accounts stay logged in.
struct Current {
    std::string name;
    std::unique_ptr<Deployment> deployment;
    std::vector<ClientAccount> accounts;
};

Current& Shared() {
    static Current current;
    return current;
}

Deployment& DeploymentNamed(const std::string& pName, int pClients) {
    Current& current = Shared();
    if (current.name == pName && current.deployment) return *current.deployment;
    current.deployment.reset();
    current.accounts.clear();
    if (pName == "running/1") current.deployment = std::make_unique<RunningServer>(Setting("TESSARY_BENCH_PORT", 0));
    if (pName == "sqlite/1") current.deployment = std::make_unique<SingleProcess>(false);
    if (pName == "postgresql/1") current.deployment = std::make_unique<SingleProcess>(true);
    if (pName == "sqlite/3+haproxy") current.deployment = std::make_unique<BalancedCluster>("sqlite", 3);
    if (pName == "postgresql/1+haproxy") current.deployment = std::make_unique<BalancedCluster>("postgresql", 1);
    if (pName == "postgresql/3+haproxy") current.deployment = std::make_unique<BalancedCluster>("postgresql", 3);
    current.name = pName;
    current.accounts.resize(static_cast<std::size_t>(pClients));
    std::vector<std::thread> logins;
    for (int c = 0; c < pClients; ++c) {
        auto& account = current.accounts[static_cast<std::size_t>(c)];
        account.email = "bench" + std::to_string(c) + "@example.org";
        logins.emplace_back([&] { LogIn(*current.deployment, account); });
    }
    for (auto& login : logins) login.join();
    // Each account gets its kid with a full state first, so that every fetch
    // carries one, as a family's does.
    std::vector<std::thread> firstChains;
    for (auto& account : current.accounts) {
        firstChains.emplace_back([&] {
            Samples ignored;
            RunClient(*current.deployment, Workload::Chain, account, 0, Clock::now(), Clock::now(), ignored);
        });
    }
    for (auto& chain : firstChains) chain.join();
    return *current.deployment;
}

void ServerUnderLoad(benchmark::State& pState, const std::string& pDeployment, Workload pWorkload) {
    if (pDeployment.rfind("postgresql", 0) == 0 && PostgresCluster::BinaryFolder().empty()) {
        pState.SkipWithError("PostgreSQL is not installed");
        return;
    }
    if (pDeployment.find("haproxy") != std::string::npos && !fs::exists("/usr/sbin/haproxy")) {
        pState.SkipWithError("HAProxy is not installed");
        return;
    }
    const int clients = Setting("TESSARY_BENCH_CLIENTS", 64);
    const int seconds = Setting("TESSARY_BENCH_SECONDS", 5);
    Deployment* deployment = nullptr;
    try {
        deployment = &DeploymentNamed(pDeployment, clients);
    } catch (const std::exception& error) {
        pState.SkipWithError(error.what());
        return;
    }
    auto& accounts = Shared().accounts;
    for (auto _ : pState) {
        std::vector<Samples> samples(static_cast<std::size_t>(clients));
        const auto cpuOfServers = [&] {
            double seconds = 0;
            for (pid_t pid : deployment->ServerPids()) seconds += CpuSecondsOf(pid);
            return seconds;
        };
        const double cpuBefore = cpuOfServers();
        const double clientCpuBefore = CpuSecondsOf(getpid());
        const auto start = Clock::now() + std::chrono::milliseconds(500);
        const auto end = start + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                RunClient(*deployment, pWorkload, accounts[static_cast<std::size_t>(c)], c, start, end,
                          samples[static_cast<std::size_t>(c)]);
            });
        }
        for (auto& thread : threads) thread.join();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // The cores the servers kept busy, on average.
        pState.counters["server_cpus"] = (cpuOfServers() - cpuBefore) / elapsed;
        // The clients' own: on one machine they take CPUs from the servers.
        pState.counters["client_cpus"] = (CpuSecondsOf(getpid()) - clientCpuBefore) / elapsed;

        Samples all;
        for (const auto& s : samples) {
            for (auto [into, from] : {std::pair{&all.enter, &s.enter}, std::pair{&all.fetch, &s.fetch},
                                      std::pair{&all.chain, &s.chain}, std::pair{&all.ceiling, &s.ceiling}}) {
                into->insert(into->end(), from->begin(), from->end());
            }
            all.errors += s.errors;
            all.transportErrors += s.transportErrors;
        }
        std::vector<double> every = all.enter;
        for (const auto* kind : {&all.fetch, &all.chain, &all.ceiling}) every.insert(every.end(), kind->begin(), kind->end());
        pState.counters["clients"] = clients;
        pState.counters["requests"] = static_cast<double>(every.size());
        pState.counters["req_per_s"] = static_cast<double>(every.size()) / elapsed;
        pState.counters["p50_ms"] = Percentile(every, 0.50);
        pState.counters["p99_ms"] = Percentile(every, 0.99);
        if (pWorkload == Workload::Mix) {
            pState.counters["enter_p99_ms"] = Percentile(all.enter, 0.99);
            pState.counters["fetch_p99_ms"] = Percentile(all.fetch, 0.99);
            pState.counters["chain_p99_ms"] = Percentile(all.chain, 0.99);
        }
        pState.counters["errors"] = static_cast<double>(all.errors);
        pState.counters["no_answer"] = static_cast<double>(all.transportErrors);
        double rss = 0, peak = 0;
        for (pid_t pid : deployment->ServerPids()) {
            rss += MemoryOf(pid, "VmRSS");
            peak += MemoryOf(pid, "VmHWM");
        }
        pState.counters["server_rss_MiB"] = rss;
        pState.counters["server_peak_MiB"] = peak;
        if (deployment->ProxyPid() > 0) pState.counters["proxy_rss_MiB"] = MemoryOf(deployment->ProxyPid(), "VmRSS");
        if (all.errors > 0) ReportFailures(deployment->Log());
    }
}

const bool kRegistered = [] {
    const std::vector<std::pair<const char*, Workload>> workloads = {
        {"ceiling", Workload::Ceiling}, {"fetch", Workload::Fetch}, {"chain", Workload::Chain}, {"mix", Workload::Mix}};
    std::vector<const char*> deployments = {"sqlite/1", "sqlite/3+haproxy", "postgresql/1", "postgresql/1+haproxy",
                                            "postgresql/3+haproxy"};
    if (Setting("TESSARY_BENCH_PORT", 0) > 0) deployments = {"running/1"};
    for (const char* deployment : deployments) {
        for (const auto& [name, workload] : workloads) {
            const std::string label = std::string("server/") + deployment + "/" + name;
            benchmark::RegisterBenchmark(label.c_str(), [deployment = std::string(deployment), workload = workload](
                                                            benchmark::State& pState) {
                ServerUnderLoad(pState, deployment, workload);
            })
                ->Iterations(1)
                ->Unit(benchmark::kSecond)
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace

int main(int pArgc, char** pArgv) {
    std::signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&pArgc, pArgv);
    if (benchmark::ReportUnrecognizedArguments(pArgc, pArgv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    Shared().deployment.reset();
    benchmark::Shutdown();
    return 0;
}
