// The server messages with a family's worth of drawings: building the chain
// body of 3 kids holding 100 drawings of the 240-cell grid each, and reading
// the fetch answer that carries them back (what the worker does per answer).
//
//   bench_messages [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <random>

#include "account/messages/DecodeJSON.h"
#include "account/messages/EncodeJSON.h"
#include "engine/Log.h"

namespace {

std::string Drawing(std::mt19937& pRandom) {
    static const char* kPots[] = {"0.9568627,0.2627451,0.2117647", "1,0.7843137,0.1960784", "0.2980392,0.6862745,0.3137255",
                                  "0.1294118,0.5882353,0.9529412"};
    std::uniform_int_distribution<int> pick(0, 7);
    std::string record = "0|20|12";
    for (int triangle = 0; triangle < 480; ++triangle) {
        const int choice = pick(pRandom);
        record += '|';
        record += choice < 4 ? kPots[choice] : "1,1,1";
    }
    return record;
}

std::vector<KidMessage> Family(int pDrawings) {
    std::mt19937 random(7);
    std::vector<KidMessage> kids;
    for (int k = 0; k < 3; ++k) {
        KidMessage kid;
        kid.id = std::to_string(k + 1);
        kid.firstName = "Kid " + std::to_string(k + 1);
        kid.flagUpdate = KidFlagUpdate::STATE_UPDATE;
        kid.state = std::make_shared<KidState>();
        for (int d = 0; d < pDrawings; ++d) kid.state->LibertyList.push_back(Drawing(random));
        kids.push_back(std::move(kid));
    }
    return kids;
}

void BuildChain(benchmark::State& pState) {
    EncodeJSON::ChainContent content;
    content.token = "token";
    content.kids = Family(static_cast<int>(pState.range(0)));
    std::size_t bytes = 0;
    for (auto _ : pState) {
        const auto body = EncodeJSON::CreateParam_RequestChain(RequestChainType::ChainAndFetch, content);
        bytes = body->size();
        benchmark::DoNotOptimize(body);
    }
    pState.counters["body_bytes"] = static_cast<double>(bytes);
    pState.SetBytesProcessed(static_cast<std::int64_t>(pState.iterations() * bytes));
}
BENCHMARK(BuildChain)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void ReadFetchAnswer(benchmark::State& pState) {
    const std::string answer = EncodeJSON::CreateAnswer_Fetch("a@b.c", "en", Family(static_cast<int>(pState.range(0)))).dump();
    for (auto _ : pState) {
        DecodeJSON::FetchAnswer read;
        benchmark::DoNotOptimize(DecodeJSON::DecodeJSON_requestFetch(std::nullopt, answer, read));
    }
    pState.counters["answer_bytes"] = static_cast<double>(answer.size());
    pState.SetBytesProcessed(static_cast<std::int64_t>(pState.iterations() * answer.size()));
}
BENCHMARK(ReadFetchAnswer)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int pArgc, char** pArgv) {
    // The chain builder logs a line per kid; the figures are about the building.
    Log::SetSink([](LogLevel, const std::string&) {});
    benchmark::Initialize(&pArgc, pArgv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
