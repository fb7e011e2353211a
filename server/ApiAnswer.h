#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// What one API request answers: an HTTP status and a JSON object. Failures
// carry {"error": reason}; the reason never holds a secret.
struct ApiAnswer {
    int status = 200;
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // Seconds after which a refused request (503, 429) may be tried again.
    std::optional<int> retryAfter;
    // A kid creation stored exactly what it carried as a new kid (not sent).
    bool storedAsSent = false;

    static ApiAnswer Ok(nlohmann::ordered_json pBody = nlohmann::ordered_json::object()) {
        return ApiAnswer{200, std::move(pBody), std::nullopt};
    }
    static ApiAnswer Error(int pStatus, const std::string& pReason) {
        ApiAnswer answer{pStatus, nlohmann::ordered_json::object(), std::nullopt};
        answer.body["error"] = pReason;
        return answer;
    }
    bool Succeeded() const { return status >= 200 && status < 300; }
};
