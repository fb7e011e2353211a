#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/messages/KidMessage.h"

// The readers of the server's answers. Each returns success and fills what the
// answer says; applying it to the account is the caller's. An answer that is
// not JSON or not of the expected shape is a failure, with a log line naming
// what was wrong, so that nothing is applied from it. Texts given as none mean
// "no answer" (the transport failed, or the answer had no body).
class DecodeJSON {
public:
    using Json = nlohmann::ordered_json;

    struct EnterAnswer {
        // Read back from the enter body that was sent.
        std::optional<std::string> email;
        std::string token;
    };

    struct FetchAnswer {
        // "user"."email" when it is a string.
        std::optional<std::string> email;
        // False when the answer had no "kids": nothing to apply.
        bool hasKids = false;
        // In the answer's order, both flags STATE_NONE.
        std::vector<KidMessage> kids;
    };

    // One sub-request's result: its status, and what its body said of a kid
    // (a stored change: id, revision, first name; a 409: the server's whole kid).
    struct ChainResult {
        int status = 0;
        std::string method;
        std::string resource;
        std::optional<KidMessage> kid;
    };

    struct ChainAnswer {
        // The results that carried a fetch answer (status 200), in order.
        std::vector<FetchAnswer> fetches;
        // Every result, in the order of the sub-requests.
        std::vector<ChainResult> results;
    };

    static bool DecodeJSON_requestEnter(const std::optional<std::string>& pError, const std::optional<std::string>& pText,
                                        const std::string& pJson, EnterAnswer& pAnswer);
    static bool DecodeJSON_requestFetch(const std::optional<std::string>& pError, const std::optional<std::string>& pText,
                                        FetchAnswer& pAnswer);
    static bool DecodeJSON_requestFetch(const Json& pDictionary, FetchAnswer& pAnswer);
    static bool DecodeJSON_requestChain(const std::optional<std::string>& pError, const std::optional<std::string>& pText,
                                        ChainAnswer& pAnswer);

private:
    static std::optional<std::string> TextField(const Json& pObject, const char* pKey);
    static bool ReadKid(const Json& pElement, KidMessage& pKid);
    static bool ReadResult(const Json& pResult, ChainResult& pRead, std::vector<FetchAnswer>& pFetches);
};
