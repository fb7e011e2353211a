// A large family's sync against the real tessary-server, on SQLite and on
// PostgreSQL (a throwaway cluster): two kids of 450 fully painted 240-cell
// drawings, and one kid of 2,000. Each measure is one request as the app sends
// it, with the bytes it sends and gets back:
//   - save: a chain of one kid's new state on its revision, then a fetch that
//     names the kids the device is current on, plain or gzip-compressed;
//   - fetch_known: the fetch at the next start, every kid current;
//   - fetch_full: the fetch of a device that knows nothing (a first login).
//
//   bench_kid_sync [--benchmark_filter=sqlite|postgresql]

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/Gzip.h"
#include "PostgresCluster.h"
#include "ServerProcess.h"

namespace {

using Json = nlohmann::ordered_json;

// Every one of the 480 triangles painted, in pots that change with the drawing.
std::string PaintedDrawing(int pIndex) {
    static const char* pots[] = {"0.9137255,0.3882353,0.1686275", "0,0.5019608,1", "1,0.8509804,0.2392157",
                                 "0.2980392,0.7607843,0.4196078"};
    std::string drawing = std::to_string(pIndex) + "|20|12";
    for (int t = 0; t < 480; ++t) drawing += std::string("|") + pots[(t + pIndex) % 4];
    return drawing;
}

std::string KidState(int pDrawings, int pFirst) {
    std::string drawings;
    for (int d = 0; d < pDrawings; ++d) drawings += "<string>" + PaintedDrawing(pFirst + d) + "</string>";
    return "<?xml version=\"1.0\" encoding=\"utf-16\"?><KidState><Drawings>" + drawings +
           "</Drawings><Tutorials /><lastUpdate>2026-12-24T10:00:00Z</lastUpdate><totalTime>0</totalTime>"
           "<lastSessionTime>0</lastSessionTime><lastSessionDate>0001-01-01T00:00:00</lastSessionDate></KidState>";
}

struct Kid {
    std::string id;
    std::string revision;
    int drawings = 0;
};

// A server, an account and its kids, made once per store and family.
struct Family {
    std::unique_ptr<PostgresCluster> cluster;
    std::unique_ptr<ServerProcess> server;
    std::string token;
    std::vector<Kid> kids;

    std::string Known() const {
        std::string known;
        for (const Kid& kid : kids) known += (known.empty() ? "" : ",") + kid.id + "." + kid.revision;
        return known;
    }
};

// pGzip: the body goes compressed and the answer may come so; pDown counts the bytes as they came.
Json Post(httplib::Client& pClient, const std::string& pPath, const std::string& pBody, std::size_t& pDown,
          bool pGzip = false) {
    httplib::Headers headers;
    if (pGzip) headers = {{"Content-Encoding", "gzip"}, {"Accept-Encoding", "gzip"}};
    const auto result = pClient.Post(pPath.c_str(), headers, pGzip ? Gzip::Compress(pBody, Gzip::kFastLevel) : pBody, "application/json");
    if (!result || result->status != 200) {
        std::fprintf(stderr, "POST %s of %zu bytes: %s\n", pPath.c_str(), pBody.size(),
                     result ? (std::to_string(result->status) + " " + result->body.substr(0, 200)).c_str() : "no answer");
        return nullptr;
    }
    pDown = result->body.size();
    std::string text = result->body;
    if (result->get_header_value("Content-Encoding") == "gzip" &&
        Gzip::Decompress(result->body, 1u << 30, text) != Gzip::Outcome::Done) {
        return nullptr;
    }
    return Json::parse(text, nullptr, false);
}

std::unique_ptr<Family> MakeFamily(bool pPostgres, const std::vector<int>& pDrawingsPerKid) {
    auto family = std::make_unique<Family>();
    ServerProcess::Options options;
    if (pPostgres) {
        family->cluster = std::make_unique<PostgresCluster>();
        options.database = family->cluster->Url();
    }
    family->server = std::make_unique<ServerProcess>(options);
    auto client = family->server->Client();
    std::size_t down = 0;
    const Json enter = {{"apiKey", ServerProcess::kApiKey},
                        {"user", {{"email", "big@example.org"}, {"locale", "en"}, {"password", "crayons"}}}};
    family->token = Post(client, "/api/enter", enter.dump(), down).value("token", "");
    for (std::size_t k = 0; k < pDrawingsPerKid.size(); ++k) {
        const Json body = {{"token", family->token},
                           {"kid", {{"firstName", "Kid " + std::to_string(k)}, {"state", KidState(pDrawingsPerKid[k], 0)}}}};
        const Json answer = Post(client, "/api/kids", body.dump(), down, true);
        if (!answer.is_object()) return nullptr;
        family->kids.push_back({answer["kid"]["id"], answer["kid"]["revision"], pDrawingsPerKid[k]});
    }
    return family;
}

void Report(benchmark::State& pState, double pUp, double pDown) {
    pState.counters["bytes_up"] = pUp;
    pState.counters["bytes_down"] = pDown;
}

void Save(benchmark::State& pState, bool pPostgres, std::vector<int> pDrawingsPerKid, bool pGzip) {
    if (pPostgres && PostgresCluster::BinaryFolder().empty()) return pState.SkipWithError("PostgreSQL is not installed");
    const auto family = MakeFamily(pPostgres, pDrawingsPerKid);
    if (!family) return pState.SkipWithError("the family could not be made");
    auto client = family->server->Client();
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::size_t up = 0, down = 0;
    int round = 1;
    for (auto _ : pState) {
        Kid& kid = family->kids[static_cast<std::size_t>(round) % family->kids.size()];
        // The saved kid's state: one drawing more than before (the app sends the whole list).
        const Json change = {{"method", "PUT"},
                             {"resource", "/kids/" + kid.id},
                             {"body", {{"token", family->token},
                                       {"kid", {{"firstName", "Kid"}, {"revision", kid.revision},
                                                {"state", KidState(kid.drawings, round)}}}}}};
        const Json chain = {{"requests", Json::array({change, {{"method", "GET"},
                                                              {"resource", "/fetch?token=" + family->token + "&known=" +
                                                                               family->Known()}}})}};
        const std::string body = chain.dump();
        const Json answer = Post(client, "/api/chain", body, down, pGzip);
        if (!answer.is_object() || answer["results"][0]["status"] != 200) return pState.SkipWithError("the save failed");
        kid.revision = answer["results"][0]["body"]["kid"]["revision"];
        up = pGzip ? Gzip::Compress(body, Gzip::kFastLevel).size() : body.size();
        ++round;
    }
    Report(pState, static_cast<double>(up), static_cast<double>(down));
}

void Fetch(benchmark::State& pState, bool pPostgres, std::vector<int> pDrawingsPerKid, bool pKnown) {
    if (pPostgres && PostgresCluster::BinaryFolder().empty()) return pState.SkipWithError("PostgreSQL is not installed");
    const auto family = MakeFamily(pPostgres, pDrawingsPerKid);
    if (!family) return pState.SkipWithError("the family could not be made");
    auto client = family->server->Client();
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string path = "/api/fetch?token=" + family->token + (pKnown ? "&known=" + family->Known() : "");
    std::size_t down = 0;
    for (auto _ : pState) {
        const auto result = client.Get(path.c_str());
        if (!result || result->status != 200) return pState.SkipWithError("the fetch failed");
        down = result->body.size();
    }
    Report(pState, static_cast<double>(path.size()), static_cast<double>(down));
}

const std::vector<int> kTwoKids = {450, 450};
const std::vector<int> kOneKid = {2000};

}  // namespace

BENCHMARK_CAPTURE(Save, sqlite_2x450, false, kTwoKids, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Save, sqlite_2x450_gzip, false, kTwoKids, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Save, sqlite_1x2000_gzip, false, kOneKid, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Save, postgresql_2x450, true, kTwoKids, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Save, postgresql_2x450_gzip, true, kTwoKids, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Save, postgresql_1x2000_gzip, true, kOneKid, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Fetch, sqlite_2x450_known, false, kTwoKids, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Fetch, sqlite_2x450_full, false, kTwoKids, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Fetch, postgresql_2x450_known, true, kTwoKids, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Fetch, postgresql_2x450_full, true, kTwoKids, false)->Unit(benchmark::kMillisecond)->UseRealTime();

// A server that refuses a body too large closes while it is still being sent:
// the client is told by the failed write, not killed by the signal.
int main(int pArgc, char** pArgv) {
    std::signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&pArgc, pArgv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
