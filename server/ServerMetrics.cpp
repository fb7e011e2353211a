/*
 * Keeps the server's request counts, latencies and refusals in memory and renders them in the
 * Prometheus text format. The counting methods and Text share one mutex, so a rendering shows one
 * consistent moment of the counters. Gauges are not stored as values: a function is registered for
 * each and called whenever Text runs.
 */
#include "ServerMetrics.h"

#include <cstdio>

namespace {

// Nine significant digits without trailing zeros, so a bound of 0.5 prints as "0.5" and not as
// "0.500000".
std::string Number(double pValue) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", pValue);
    return text;
}

// A client names the method: only the known ones become labels, so that no
// client can grow the series without end or break the text.
std::string MethodLabel(const std::string& pMethod) {
    // The match is exact, as HTTP methods are case-sensitive: "get" is counted as "other".
    for (const char* known : {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        if (pMethod == known) return pMethod;
    }
    return "other";
}

}  // namespace

void ServerMetrics::CountRequest(const std::string& pRoute, const std::string& pMethod, int pStatus, double pSeconds) {
    std::lock_guard lock(mutex);
    // A combination seen for the first time starts at zero, so no series has to be registered
    // beforehand.
    ++requests[{pRoute, MethodLabel(pMethod), pStatus}];
    auto& entry = latency[pRoute];
    // Buckets are cumulative, as the format asks: with bounds of 0.1, 0.5 and 1, say, a request of
    // 0.3 seconds raises the last two. One slower than every bound raises only count, which Text
    // prints as the +Inf bucket.
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (pSeconds <= kBuckets[i]) ++entry.buckets[i];
    }
    ++entry.count;
    entry.sum += pSeconds;
    if (pStatus >= 500) ++errors;
}

// Kept apart from CountRequest: a refusal has no route to be listed under, and it adds nothing to
// the latencies or to errors, even with a 5xx status.
void ServerMetrics::CountRefusedRequest(int pStatus) {
    std::lock_guard lock(mutex);
    ++refusedRequests[pStatus];
}

void ServerMetrics::CountRefusedConnection(const std::string& pReason) {
    std::lock_guard lock(mutex);
    ++refusedConnections[pReason];
}

// pRead is kept and called at later renderings, so whatever it refers to must live as long as it
// may be called. Add each name once, since Text writes a HELP and a TYPE line for every entry.
void ServerMetrics::AddGauge(std::string pName, std::string pHelp, std::function<double()> pRead) {
    std::lock_guard lock(mutex);
    gauges.push_back({std::move(pName), std::move(pHelp), std::move(pRead)});
}

std::string ServerMetrics::Text() const {
    std::lock_guard lock(mutex);
    std::string text = "# HELP tessary_http_requests_total Requests answered, by route, method and status.\n"
                       "# TYPE tessary_http_requests_total counter\n";
    for (const auto& [key, count] : requests) {
        const auto& [route, method, status] = key;
        text += "tessary_http_requests_total{route=\"" + route + "\",method=\"" + method + "\",status=\"" +
                std::to_string(status) + "\"} " + std::to_string(count) + "\n";
    }
    text += "# HELP tessary_http_request_duration_seconds Time from the request's first byte to its answer written.\n"
            "# TYPE tessary_http_request_duration_seconds histogram\n";
    for (const auto& [route, entry] : latency) {
        const std::string label = "route=\"" + route + "\"";
        for (std::size_t i = 0; i < kBuckets.size(); ++i) {
            text += "tessary_http_request_duration_seconds_bucket{" + label + ",le=\"" + Number(kBuckets[i]) + "\"} " +
                    std::to_string(entry.buckets[i]) + "\n";
        }
        // The format requires the +Inf bucket to equal the count, so both lines print the same
        // field.
        text += "tessary_http_request_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " +
                std::to_string(entry.count) + "\n";
        text += "tessary_http_request_duration_seconds_sum{" + label + "} " + Number(entry.sum) + "\n";
        text += "tessary_http_request_duration_seconds_count{" + label + "} " + std::to_string(entry.count) + "\n";
    }
    text += "# HELP tessary_http_errors_total Answers with a 5xx status.\n"
            "# TYPE tessary_http_errors_total counter\n"
            "tessary_http_errors_total " + std::to_string(errors) + "\n";
    text += "# HELP tessary_http_refused_requests_total Requests refused before routing (malformed, too large, too slow).\n"
            "# TYPE tessary_http_refused_requests_total counter\n";
    for (const auto& [status, count] : refusedRequests) {
        text += "tessary_http_refused_requests_total{status=\"" + std::to_string(status) + "\"} " +
                std::to_string(count) + "\n";
    }
    text += "# HELP tessary_http_refused_connections_total Connections closed at once, by reason.\n"
            "# TYPE tessary_http_refused_connections_total counter\n";
    for (const auto& [reason, count] : refusedConnections) {
        text += "tessary_http_refused_connections_total{reason=\"" + reason + "\"} " + std::to_string(count) + "\n";
    }
    // The functions run with the mutex held, so a slow one holds up the counting of requests.
    for (const auto& gauge : gauges) {
        text += "# HELP " + gauge.name + " " + gauge.help + "\n# TYPE " + gauge.name + " gauge\n" + gauge.name + " " +
                Number(gauge.read()) + "\n";
    }
    return text;
}
