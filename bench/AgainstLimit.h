#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// A piece of work against its limit (what the same bytes cost at memory or
// disk speed), run alternately in one benchmark so that a busy machine slows
// both alike. Counters: the medians of both in microseconds and their ratio,
// the figure to compare with the aim. The set-ups run before each, untimed.
namespace {
inline void NothingToSetUp() {}

template <class Work, class Limit, class SetUpWork = void (*)(), class SetUpLimit = void (*)()>
void MeasureAgainstLimit(benchmark::State& pState, Work&& pWork, Limit&& pLimit, SetUpWork&& pSetUpWork = NothingToSetUp,
                         SetUpLimit&& pSetUpLimit = NothingToSetUp) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> work, limit;
    for (auto _ : pState) {
        pSetUpWork();
        const auto workStart = Clock::now();
        pWork();
        const auto workEnd = Clock::now();
        pSetUpLimit();
        const auto limitStart = Clock::now();
        pLimit();
        const auto limitEnd = Clock::now();
        work.push_back(std::chrono::duration<double, std::micro>(workEnd - workStart).count());
        limit.push_back(std::chrono::duration<double, std::micro>(limitEnd - limitStart).count());
    }
    const auto median = [](std::vector<double>& pTimes) {
        if (pTimes.empty()) return 0.0;
        std::nth_element(pTimes.begin(), pTimes.begin() + pTimes.size() / 2, pTimes.end());
        return pTimes[pTimes.size() / 2];
    };
    const double workUs = median(work), limitUs = median(limit);
    pState.counters["work_us"] = workUs;
    pState.counters["limit_us"] = limitUs;
    pState.counters["ratio"] = limitUs > 0 ? workUs / limitUs : 0.0;
}
}  // namespace
