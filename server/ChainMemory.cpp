/*
 * Keeps one row per request id, with a digest of the body and the answer given. Take inserts the
 * row with an empty answer and Remember fills it in, both in the transaction of the chain they
 * serve. A later Take with the same id finds the row, compares the digests and hands back the
 * answer.
 */
#include "ChainMemory.h"

#include <atomic>

#include "Secrets.h"
#include "SqlConnection.h"
#include "SqlTransaction.h"

namespace {

bool IsIdCharacter(char pCharacter) {
    return (pCharacter >= 'a' && pCharacter <= 'z') || (pCharacter >= 'A' && pCharacter <= 'Z') ||
           (pCharacter >= '0' && pCharacter <= '9') || pCharacter == '-' || pCharacter == '_' || pCharacter == '.';
}

// The id is kept as a digest: ids are the app's own and say nothing, but the
// same rule as for tokens costs nothing.
std::string IdKey(const std::string& pRequestId) { return Secrets::Digest("chain:" + pRequestId); }

// A fetch is read again when a chain is answered a second time: the stored
// answer would be both large and stale.
bool IsFetch(const ChainMemory::Json& pResult) { return pResult.value("resource", "") == "/fetch"; }

}  // namespace

std::optional<std::string> ChainMemory::RequestIdOf(const Json& pBody, std::string& pError) {
    const auto found = pBody.find("requestId");
    if (found == pBody.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) {
        pError = "\"requestId\" is not a text";
        return std::nullopt;
    }
    const std::string& id = found->get_ref<const std::string&>();
    bool valid = !id.empty() && id.size() <= kMaxRequestId;
    for (char c : id) valid = valid && IsIdCharacter(c);
    if (!valid) {
        pError = "\"requestId\" takes 1 to 128 letters, digits, '-', '_' or '.'";
        return std::nullopt;
    }
    return id;
}

ChainMemory::ChainMemory(SqlConnection& pConnection) : connection(pConnection) {}

ChainMemory::Claim ChainMemory::Take(const std::string& pRequestId, const Json& pBody, std::int64_t pNow,
                                     Json& pAnswer) {
    const std::string key = IdKey(pRequestId);
    // The dump keeps the order of the members, so a resend matches only when they stand in the
    // same order.
    const std::string bodyDigest = Secrets::Digest(pBody.dump());
    // The insert is itself the test: a returned row means the id was free, with no gap between
    // looking and claiming.
    const SqlRows claimed = connection.Execute(
        "INSERT INTO chain_requests (id_hash, body_hash, answer, created_at) VALUES ($1, $2, '', $3)"
        " ON CONFLICT (id_hash) DO NOTHING RETURNING id_hash",
        {key, bodyDigest, pNow});
    if (!claimed.empty()) return Claim::Fresh;
    const SqlRows rows =
        connection.Execute("SELECT body_hash, answer FROM chain_requests WHERE id_hash = $1", {key});
    if (rows.empty() || !Secrets::SameSecret(rows.front()[0].value_or(""), bodyDigest)) return Claim::OtherBody;
    pAnswer = Json::parse(rows.front()[1].value_or(""), nullptr, false);
    // The parse does not throw; text that is no JSON object, such as a still empty answer, ends as
    // OtherBody.
    return pAnswer.is_object() ? Claim::Seen : Claim::OtherBody;
}

void ChainMemory::Remember(const std::string& pRequestId, const Json& pAnswer) {
    // Changed in a copy, because the caller still sends the full answer.
    Json kept = pAnswer;
    for (auto& result : kept["results"]) {
        if (IsFetch(result)) result["body"] = nullptr;
    }
    connection.Execute("UPDATE chain_requests SET answer = $2 WHERE id_hash = $1", {IdKey(pRequestId), kept.dump()});
}

void ChainMemory::PruneNowAndThen(SqlConnection& pConnection, std::int64_t pNow) {
    static std::atomic<std::int64_t> lastPrune{0};
    std::int64_t last = lastPrune.load();
    // After a prune at 1000, calls up to 1059 return here. When several threads pass the time test
    // together, the exchange lets one of them through.
    if (pNow - last < 60 || !lastPrune.compare_exchange_strong(last, pNow)) return;
    SqlTransaction transaction(pConnection, SqlTransaction::Kind::Write);
    pConnection.Execute("DELETE FROM chain_requests WHERE created_at < $1", {pNow - kLifetimeSeconds});
    transaction.Commit();
}
