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
class ChainRunner {
public:
    using Json = nlohmann::ordered_json;

    ChainRunner(ConnectionPool& pPool, const AccountApi& pApi);

    ApiAnswer Run(const Json& pBody);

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
    ApiAnswer Dispatch(AccountStore& pStore, const Prepared& pPrepared, const KidMoves& pMoves,
                       std::int64_t pNow) const;
    static void NoteMove(KidMoves& pMoves, const Prepared& pPrepared, const ApiAnswer& pAnswer);
    // What a fetch of the chain names, moved on past the chain's own changes:
    // a device is current on a kid it has just sent.
    static RequestReader::KnownRevisions KnownAfter(RequestReader::KnownRevisions pKnown, const KidMoves& pMoves);
    // Sub-requests whose refusal for want of a session refuses the whole chain.
    static bool NeedsSession(const RequestReader::SubRequest& pRequest);

    ConnectionPool& pool;
    const AccountApi& api;
};
