#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class SqlConnection;

// What the store remembers of the chains that carried a "requestId": a chain
// sent again after its answer was lost (to this process or another one behind
// the same balancer) is answered again instead of applied twice. The id is
// claimed in the chain's own transaction, so the chain and its memory stay or
// go together; a second copy that arrives while the first runs waits for it.
class ChainMemory {
public:
    using Json = nlohmann::ordered_json;

    static constexpr std::size_t kMaxRequestId = 128;
    // How long an answer is kept for a resend.
    static constexpr std::int64_t kLifetimeSeconds = 24 * 3600;

    enum class Claim { Fresh, Seen, OtherBody };

    // The chain's "requestId": none when it has none; pError set when it is
    // not a short text of letters, digits, '-', '_' and '.'.
    static std::optional<std::string> RequestIdOf(const Json& pBody, std::string& pError);

    explicit ChainMemory(SqlConnection& pConnection);

    // Claims the id for this body. Seen: pAnswer is the answer given the first
    // time (the fetch results left out: they are read again). OtherBody: the id
    // came with another request.
    Claim Take(const std::string& pRequestId, const Json& pBody, std::int64_t pNow, Json& pAnswer);
    // Keeps the answer of the chain that claimed pRequestId.
    void Remember(const std::string& pRequestId, const Json& pAnswer);
    // Forgets the answers older than the lifetime, at most once a minute per
    // process, in its own transaction.
    static void PruneNowAndThen(SqlConnection& pConnection, std::int64_t pNow);

private:
    SqlConnection& connection;
};
