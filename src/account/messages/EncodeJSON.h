#pragma once

#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/messages/KidMessage.h"
#include "account/messages/RequestChainType.h"

// The builders of every request body the app sends. Keys come in the order the
// server reads them; an optional key is left out entirely when its condition
// fails. A token or id given as none is written as the JSON null. Plain static
// functions: whatever they need from the account comes in as parameters, so
// the server builds and checks the same messages.
class EncodeJSON {
public:
    using Json = nlohmann::ordered_json;

    // A body waiting in a request store, as it was built.
    struct StoredRequest {
        std::string typeRequest;  // the verb
        std::string url;          // the full URL
        std::string json;         // the body text
    };

    // Everything a chain body is assembled from.
    struct ChainContent {
        std::optional<std::string> token;
        // Every kid of the account, deleted ones included, in list order.
        std::vector<KidMessage> kids;
        // Kid ids and the revisions the device is current on, for the fetch.
        std::vector<std::pair<std::string, std::string>> known;
        // The request cache, then the not-logged-in store, in stored order.
        std::vector<StoredRequest> cachedRequests;
        std::vector<StoredRequest> notLoggedInRequests;
        // Credited to the not-logged-in reports that have no kid.
        std::optional<std::string> currentKidId;
        // The chain's own id: the server applies a chain of that id once and
        // answers a copy sent again with its first answer.
        std::optional<std::string> requestId;
    };

    static std::string CreateParam_RequestEnter(const std::string& pApiKey, const std::string& pEmailUser,
                                                const std::string& pPasswordUser, const std::string& pLocale,
                                                const std::string& pVendorId, const std::string& pPlatform,
                                                const std::string& pVersion, const std::string& pProduct,
                                                std::optional<bool> pCreate = std::nullopt);

    // Throws std::invalid_argument("User email field is null") without an e-mail.
    static std::string CreateParam_RequestForgotPassword(const std::optional<std::string>& pEmail);

    // The text appended to the fetch URL: "?token=" and the token, unchanged.
    static std::string CreateParam_RequestFetch(const std::optional<std::string>& pToken);
    // The same with "&known=" and each kid id "." its revision, so that the
    // server skips the kids the device is current on; none given: no "known".
    static std::string CreateParam_RequestFetch(const std::optional<std::string>& pToken,
                                                const std::vector<std::pair<std::string, std::string>>& pKnown);

    static Json CreateParam_RequestCreateKid(const std::optional<std::string>& pToken,
                                             const std::optional<std::string>& pFirstName,
                                             const std::optional<std::string>& pPictureData,
                                             const std::shared_ptr<KidState>& pState,
                                             const std::optional<std::string>& pGender);
    static Json CreateParam_RequestUpdateKid(const std::optional<std::string>& pToken,
                                             const std::optional<std::string>& pFirstName,
                                             const std::optional<std::string>& pPictureData, bool pIsDelete,
                                             const std::shared_ptr<KidState>& pState,
                                             const std::optional<std::string>& pGender);

    // The chain body: kid sub-requests, the cached reports, then what pType adds.
    // None when there is nothing to send.
    static std::optional<std::string> CreateParam_RequestChain(RequestChainType pType, const ChainContent& pContent);
    // Whether that chain has any sub-request (without building it).
    static bool HasRequests(RequestChainType pType, const ChainContent& pContent);
    // Append one chain's sub-requests to pRequests.
    static void CreateChainUpdateKid(Json& pRequests, const std::optional<std::string>& pToken, const KidMessage& pKid);
    // A cached report stored without its token (the stores keep no secret) gets pToken.
    static void CreateChainCacheRequest(Json& pRequests, const std::vector<StoredRequest>& pStored,
                                        const std::optional<std::string>& pToken);
    static void CreateChainNotLoggedInRequest(Json& pRequests, const std::vector<StoredRequest>& pStored,
                                              const std::optional<std::string>& pToken,
                                              const std::optional<std::string>& pCurrentKidId);

    static std::string CreateParam_FeedBackJSON(const std::optional<std::string>& pToken,
                                                const std::optional<std::string>& pEmail,
                                                const std::optional<std::string>& pPhone, const std::string& pMessage,
                                                const std::string& pContext);

    static std::string CreateParam_RequestEventsLaunch(const std::optional<std::string>& pToken,
                                                       const std::optional<std::string>& pKidId);
    static std::string CreateParam_RequestEventsEndGame(
        const std::optional<std::string>& pToken, const std::optional<std::string>& pKidId, const std::string& pWord,
        const std::string& pStartTime, const std::string& pEndTime, const std::string& pExercice, int pLevel,
        bool pSuccess, bool pAbort, int pTryCount, int pClueCount, const std::optional<std::string>& pLabel,
        const std::optional<std::string>& pExtra);

    // The fetch answer's form ("user", "kids"), as a server gives it.
    static Json CreateAnswer_Fetch(const std::optional<std::string>& pEmail, const std::optional<std::string>& pLocale,
                                   const std::vector<KidMessage>& pKids);

    // The local time with its offset: 2020-03-01T14:05:09+01:00:00.
    static std::string UtcTime();
    // The same form for a given local time and offset from UTC in seconds.
    static std::string FormatLocalTime(const std::tm& pLocal, long pOffsetSeconds);

private:
    static Json OptionalText(const std::optional<std::string>& pText);
    static Json StateText(const std::shared_ptr<KidState>& pState);
    static Json StoredSubRequest(const StoredRequest& pStored);
    static void FillToken(Json& pBody, const std::optional<std::string>& pToken);
};
