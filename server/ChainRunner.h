#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "ApiAnswer.h"
#include "RequestReader.h"

class AccountApi;
class AccountStore;
class ConnectionPool;

// Runs the sub-requests of a chain in order, in one transaction. Each
// sub-request answers in "results" with its method, resource (without the
// query, which holds the token), status and body; one that fails is undone
// alone and the others stay. The whole chain fails and nothing of it stays
// when the store fails or when a kid change, fetch or logout is not logged in:
// the app then keeps its changes pending instead of taking them as sent.
// A chain fetches once (a second fetch answers 400), and once its answers
// pass pMaxAnswerBytes the sub-requests left are not run and answer 503, to
// be sent again: what one request may make the server build stays bounded.
// A chain with a "requestId" is applied once: sent again, it gets the first
// answer (ChainMemory).
class ChainRunner {
public:
    using Json = nlohmann::ordered_json;

    ChainRunner(ConnectionPool& pPool, const AccountApi& pApi, std::size_t pMaxAnswerBytes);

    // pAddress is the client's, for the limits counted per address.
    ApiAnswer Run(const Json& pBody, const std::string& pAddress);

private:
    // A sub-request with its kid body read beforehand (none when it is not a
    // kid change, or its body is of the wrong shape: then the reason).
    struct Prepared {
        RequestReader::SubRequest request;
        std::optional<RequestReader::KidBody> kid;
        std::string error;
    };

    // A kid this chain changed: from the revision the device named to the one
    // stored. "current" while the device has exactly what is stored (only its
    // own changes on the revisions it named, no new picture).
    struct KidMove {
        std::string from;
        std::string to;
        bool current = false;
    };
    using KidMoves = std::unordered_map<std::string, KidMove>;

    static Prepared Prepare(RequestReader::SubRequest pRequest);
    ApiAnswer Dispatch(AccountStore& pStore, const Prepared& pPrepared, const KidMoves& pMoves, std::int64_t pNow,
                       const std::string& pAddress) const;
    static void NoteMove(KidMoves& pMoves, const Prepared& pPrepared, const ApiAnswer& pAnswer);
    // The answer of a chain sent again, its fetches read now.
    ApiAnswer Replay(AccountStore& pStore, const std::vector<Prepared>& pPrepared, Json pAnswer,
                     std::int64_t pNow, const std::string& pAddress) const;
    // What a fetch of the chain names, moved on past the chain's own changes:
    // a device is current on a kid it has just sent.
    static RequestReader::KnownRevisions KnownAfter(RequestReader::KnownRevisions pKnown, const KidMoves& pMoves);
    // About the length of pValue's JSON text, without writing it.
    static std::size_t ApproximateSize(const Json& pValue);
    // Sub-requests whose refusal for want of a session refuses the whole chain.
    static bool NeedsSession(const RequestReader::SubRequest& pRequest);

    ConnectionPool& pool;
    const AccountApi& api;
    std::size_t maxAnswerBytes;
};
