/*
 * Applies a list of sub-requests in one write transaction. Run reads them all first, then passes
 * them in order to Dispatch, each in a savepoint, so that a failed one undoes only its own writes;
 * a missing session ends the whole chain instead. NoteMove follows the revisions of the kids the
 * chain changes, and KnownAfter uses them so that a later fetch treats the device as current on
 * what it just sent. A chain whose requestId was seen before goes to Replay, which reuses the
 * stored answer and runs only its fetch again.
 */
#include "ChainRunner.h"

#include <ctime>

#include "AccountApi.h"
#include "AccountStore.h"
#include "ChainMemory.h"
#include "ConnectionPool.h"
#include "SqlTransaction.h"

namespace {

// Without a '?' the search gives npos and the whole text is the path.
std::string PathOf(const std::string& pResource) { return pResource.substr(0, pResource.find('?')); }

// The '?' stays in front: "/fetch?known=x" gives "?known=x".
std::string QueryOf(const std::string& pResource) {
    const auto question = pResource.find('?');
    return question == std::string::npos ? std::string() : pResource.substr(question);
}

// The slash in the prefix matters: "/kids/7" is a kid change, "/kidsmeal" is not.
bool IsKidChange(const std::string& pPath) { return pPath == "/kids" || pPath.rfind("/kids/", 0) == 0; }

}  // namespace

ChainRunner::ChainRunner(ConnectionPool& pPool, const AccountApi& pApi, std::size_t pMaxAnswerBytes)
    : pool(pPool), api(pApi), maxAnswerBytes(pMaxAnswerBytes) {}

// Bodies are at most 64 levels deep, so the walk is too.
std::size_t ChainRunner::ApproximateSize(const Json& pValue) {
    // An estimate that spares writing the JSON out. {"a":"xy"} counts 2 for the braces, 1 + 4 for
    // the key and 2 + 2 for the text, 11 in all.
    if (pValue.is_string()) return pValue.get_ref<const std::string&>().size() + 2;
    if (!pValue.is_structured()) return 8;
    std::size_t size = 2;
    if (pValue.is_object()) {
        for (const auto& [key, member] : pValue.items()) size += key.size() + 4 + ApproximateSize(member);
    } else {
        for (const auto& member : pValue) size += 1 + ApproximateSize(member);
    }
    return size;
}

// Tells where a 401 means that the session is gone and the chain must stop; elsewhere it is just
// the result of that sub-request.
bool ChainRunner::NeedsSession(const RequestReader::SubRequest& pRequest) {
    const std::string path = PathOf(pRequest.resource);
    return path == "/fetch" || path == "/logout" || IsKidChange(path);
}

ChainRunner::Prepared ChainRunner::Prepare(RequestReader::SubRequest pRequest) {
    Prepared prepared;
    // A kid that cannot be read does not stop the chain: its error is kept, and Dispatch answers
    // it with a 400 in its turn. The read has to come before the request is moved away.
    if (IsKidChange(PathOf(pRequest.resource)) && pRequest.body.is_object()) {
        prepared.kid = RequestReader::ReadKid(pRequest.body, prepared.error);
    }
    prepared.request = std::move(pRequest);
    return prepared;
}

// A move says that a device which held revision "from" now holds "to", as long as "current" is
// true. Answers must be noted in the order of the chain, because each change builds on the one
// before.
void ChainRunner::NoteMove(KidMoves& pMoves, const Prepared& pPrepared, const ApiAnswer& pAnswer) {
    const std::string path = PathOf(pPrepared.request.resource);
    if (pPrepared.request.method == "POST" && path == "/kids" && pAnswer.storedAsSent) {
        // A new kid holding just what the device sent: the device is current on it.
        const auto& kid = pAnswer.body["kid"];
        pMoves[kid.value("id", "")] = KidMove{std::string(), kid.value("revision", ""), true};
        return;
    }
    if (pPrepared.request.method != "PUT" || path.rfind("/kids/", 0) != 0) return;
    const std::string id = path.substr(6);
    const std::optional<RequestReader::KidBody>& kid = pPrepared.kid;
    // A stored change leaves the device current only when it named the revision it was based on
    // and carried no picture.
    const bool own = pAnswer.Succeeded() && kid && kid->revision && !kid->pictureData;
    const auto answered = pAnswer.body.find("kid");
    const std::string stored = pAnswer.Succeeded() && answered != pAnswer.body.end() && answered->is_object()
                                   ? answered->value("revision", "")
                                   : std::string();
    const auto found = pMoves.find(id);
    if (found == pMoves.end()) {
        // A refused change before any stored one moved nothing.
        if (pAnswer.Succeeded()) pMoves[id] = KidMove{own ? *kid->revision : std::string(), stored, own};
        return;
    }
    KidMove& move = found->second;
    // A change based on r1 that stores r2 gives from r1, to r2; a next one based on r2 that stores
    // r3 moves "to" on to r3. If the next one names r1 instead, or is refused, "current" turns
    // false and later changes cannot turn it back.
    move.current = move.current && own && *kid->revision == move.to;
    if (pAnswer.Succeeded()) move.to = stored;
}

RequestReader::KnownRevisions ChainRunner::KnownAfter(RequestReader::KnownRevisions pKnown, const KidMoves& pMoves) {
    for (auto& [id, revision] : pKnown) {
        // The revision moves on only if the device named the one the chain started from: with a
        // move from r1 to r3, a known r1 becomes r3, while a known r0 stays and the kid counts as
        // outdated.
        const auto move = pMoves.find(id);
        if (move != pMoves.end() && move->second.current && move->second.from == revision) revision = move->second.to;
    }
    // Kids the chain created are known from their creation on.
    for (const auto& [id, move] : pMoves) {
        // An empty "from" marks a created kid. emplace leaves an entry that the device named
        // itself as it is.
        if (move.current && move.from.empty() && !id.empty()) pKnown.emplace(id, move.to);
    }
    return pKnown;
}

// Opens no transaction or savepoint, which are the caller's task. The order of the checks sets the
// status: an unknown path gives 404, a body that is no object or an unreadable kid 400, and only
// then a wrong method 405.
ApiAnswer ChainRunner::Dispatch(AccountStore& pStore, const Prepared& pPrepared, const KidMoves& pMoves,
                                std::int64_t pNow, const std::string& pAddress) const {
    const RequestReader::SubRequest& request = pPrepared.request;
    const std::string path = PathOf(request.resource);
    const std::string& method = request.method;
    if (method == "GET" && path == "/fetch") {
        const std::string query = QueryOf(request.resource);
        const auto session = AccountApi::Authenticate(pStore, RequestReader::TokenOfQuery(query), pNow);
        if (!session) return ApiAnswer::Error(401, "not logged in");
        AccountApi::Touch(pStore, *session, pNow);
        const auto knownText = RequestReader::QueryValue(query, "known");
        const auto known = RequestReader::ReadKnownRevisions(knownText.value_or(""));
        // Only a device that names what it knows takes kids as only their id and revision.
        return api.Fetch(pStore, *session, knownText ? KnownAfter(known, pMoves) : known);
    }
    const bool known = IsKidChange(path) || path == "/events" || path == "/support" || path == "/logout";
    if (!known) return ApiAnswer::Error(404, "no such resource in a chain");
    if (!request.body.is_object()) return ApiAnswer::Error(400, "the body is not a JSON object");
    // From here on a kid path has its kid, so the calls below may dereference it.
    if (IsKidChange(path) && !pPrepared.kid) return ApiAnswer::Error(400, pPrepared.error);
    if (method == "POST" && path == "/kids") return api.CreateKid(pStore, *pPrepared.kid, pNow);
    if (method == "PUT" && path.rfind("/kids/", 0) == 0) {
        return api.UpdateKid(pStore, path.substr(6), *pPrepared.kid, pNow);
    }
    if (method == "POST" && path == "/events") return api.Events(pStore, request.body, pNow);
    if (method == "POST" && path == "/support") return api.Support(pStore, request.body, pNow, pAddress);
    if (method == "POST" && path == "/logout") return api.Logout(pStore, request.body);
    return ApiAnswer::Error(405, "method not allowed");
}

ApiAnswer ChainRunner::Run(const Json& pBody, const std::string& pAddress) {
    std::string error;
    auto requests = RequestReader::ReadChain(pBody, error);
    if (!requests) return ApiAnswer::Error(400, error);
    const auto requestId = ChainMemory::RequestIdOf(pBody, error);
    // RequestIdOf gives none both for a missing id and for a bad one; only the error text tells
    // them apart.
    if (!requestId && !error.empty()) return ApiAnswer::Error(400, error);
    // The bodies are read before the transaction, which on SQLite holds the
    // one write turn.
    std::vector<Prepared> prepared;
    prepared.reserve(requests->size());
    for (auto& request : *requests) prepared.push_back(Prepare(std::move(request)));
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    auto connection = pool.Acquire();
    AccountStore store(*connection);
    SqlTransaction transaction(*connection, SqlTransaction::Kind::Write);
    ChainMemory memory(*connection);
    if (requestId) {
        Json answered;
        switch (memory.Take(*requestId, pBody, now, answered)) {
            case ChainMemory::Claim::Fresh:
                break;
            case ChainMemory::Claim::Seen:
                return Replay(store, prepared, std::move(answered), now, pAddress);
            case ChainMemory::Claim::OtherBody:
                return ApiAnswer::Error(409, "this requestId came with another chain");
        }
    }
    Json results = Json::array();
    KidMoves moves;
    std::size_t answerBytes = 0;
    bool fetched = false;
    for (const auto& entry : prepared) {
        const RequestReader::SubRequest& request = entry.request;
        const bool fetch = request.method == "GET" && PathOf(request.resource) == "/fetch";
        ApiAnswer answer;
        // Tested before each sub-request, so the answer that crosses the limit is still given
        // whole. With a limit of 1000 and answers of about 600, the first two run and the third,
        // at 1200, is refused without running, so it can be sent again.
        if (answerBytes > maxAnswerBytes) {
            answer = ApiAnswer::Error(503, "the answer is full, send this request again");
            answer.retryAfter = 1;
        } else if (fetch && fetched) {
            answer = ApiAnswer::Error(400, "one fetch per chain");
        } else {
            fetched = fetched || fetch;
            connection->Execute("SAVEPOINT sub_request");
            answer = Dispatch(store, entry, moves, now, pAddress);
            // Leaving without Commit undoes the earlier sub-requests and the claim on the
            // requestId too, so the same chain can be sent whole after a new login.
            if (answer.status == 401 && NeedsSession(request)) return answer;
            connection->Execute(answer.Succeeded() ? "RELEASE SAVEPOINT sub_request"
                                                   : "ROLLBACK TO SAVEPOINT sub_request");
            // ROLLBACK TO undoes the writes but leaves the savepoint open; this release closes it,
            // so that savepoints do not pile up over the chain.
            if (!answer.Succeeded()) connection->Execute("RELEASE SAVEPOINT sub_request");
        }
        // The move and the size are both read from the body, so they must come before it is moved
        // into the result below.
        NoteMove(moves, entry, answer);
        answerBytes += ApproximateSize(answer.body) + request.resource.size() + 64;
        Json result = Json::object();
        result["method"] = request.method;
        result["resource"] = PathOf(request.resource);
        result["status"] = answer.status;
        result["body"] = std::move(answer.body);
        results.push_back(std::move(result));
    }
    Json answer{{"results", std::move(results)}};
    // Stored before the commit, so that a chain is never applied without its answer. The pruning
    // opens a transaction of its own and therefore has to wait until this one is over.
    if (requestId) memory.Remember(*requestId, answer);
    transaction.Commit();
    if (requestId) ChainMemory::PruneNowAndThen(*connection, now);
    return ApiAnswer::Ok(std::move(answer));
}

ApiAnswer ChainRunner::Replay(AccountStore& pStore, const std::vector<Prepared>& pPrepared, Json pAnswer,
                              std::int64_t pNow, const std::string& pAddress) const {
    auto& results = pAnswer["results"];
    // The kid changes are taken from the first answer, so that the fetch skips
    // what the device sent, as the first time.
    KidMoves moves;
    // Results and sub-requests are matched by position, which holds because Take found the same
    // body digest.
    for (std::size_t i = 0; i < results.size() && i < pPrepared.size(); ++i) {
        if (results[i].value("resource", "") != "/fetch") {
            // A stored result without a status counts as refused, so it moves no revision.
            NoteMove(moves, pPrepared[i], ApiAnswer{results[i].value("status", 500), results[i]["body"]});
            continue;
        }
        // A fetch refused the first time (a second one, or past the answer's
        // budget) stays refused: sending a chain again builds no more.
        if (results[i].value("status", 0) != 200) continue;
        // The moves hold just the changes that stand before this fetch in the chain, as they did
        // in Run.
        ApiAnswer fetched = Dispatch(pStore, pPrepared[i], moves, pNow, pAddress);
        results[i]["status"] = fetched.status;
        results[i]["body"] = std::move(fetched.body);
    }
    return ApiAnswer::Ok(std::move(pAnswer));
}
