#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// What the server counts, given as Prometheus text at /metrics: requests by
// route and status, their latency in buckets, errors, refused connections and
// the gauges its parts report when asked (connections, queue, store pool).
class ServerMetrics {
public:
    static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                        0.1,   0.25,   0.5,   1.0,  2.5,   10.0};

    void CountRequest(const std::string& pRoute, const std::string& pMethod, int pStatus, double pSeconds);
    // A request that could not be read (malformed, too large, too slow).
    void CountRefusedRequest(int pStatus);
    void CountRefusedConnection(const std::string& pReason);
    // A value read when the text is made.
    void AddGauge(std::string pName, std::string pHelp, std::function<double()> pRead);

    std::string Text() const;

private:
    struct Latency {
        std::array<std::uint64_t, kBuckets.size()> buckets{};
        std::uint64_t count = 0;
        double sum = 0;
    };
    struct Gauge {
        std::string name;
        std::string help;
        std::function<double()> read;
    };

    mutable std::mutex mutex;
    std::map<std::tuple<std::string, std::string, int>, std::uint64_t> requests;
    std::map<std::string, Latency> latency;
    std::map<int, std::uint64_t> refusedRequests;
    std::map<std::string, std::uint64_t> refusedConnections;
    std::uint64_t errors = 0;
    std::vector<Gauge> gauges;
};
