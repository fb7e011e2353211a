#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"

// Drawing records and a quiet log shared by the library benchmarks.
namespace {
// A drawing of a free-drawing grid with about half its triangles painted.
std::string Record(int pLargeur, int pHauteur, std::mt19937& pRandom) {
    static const char* pots[] = {"1,0,0", "0,0.5019608,1", "1,0.8509804,0.2392157", "0.2980392,0.7607843,0.4196078", "1,1,1"};
    std::string record = "0|" + std::to_string(pLargeur) + "|" + std::to_string(pHauteur);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int i = 0; i < 2 * pLargeur * pHauteur; ++i) {
        const int choice = pick(pRandom);
        record += "|";
        record += pots[choice < 5 ? 4 : choice - 5];
    }
    return record;
}

std::vector<std::string> Drawings(int pCount) {
    static const int sizes[][2] = {{8, 6}, {12, 10}, {14, 14}, {16, 14}, {16, 15}};
    std::mt19937 random(7);
    std::vector<std::string> records;
    for (int i = 0; i < pCount; ++i) records.push_back(Record(sizes[i % 5][0], sizes[i % 5][1], random));
    return records;
}

// Quiet: a benchmark's log lines are not its work.
struct Quiet {
    Log::Sink previous = Log::SetSink([](LogLevel, const std::string&) {});
    ~Quiet() { Log::SetSink(previous); }
};
}  // namespace
