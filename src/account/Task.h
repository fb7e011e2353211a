#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/KidFlagUpdate.h"
#include "account/ResponseRequest.h"
#include "engine/platform/IHttp.h"
#include "account/messages/ConstantRequest.h"
#include "account/messages/RequestChainType.h"
#include "account/messages/TypeTask.h"

class KidData;
class KidState;

// One server request, from the façade through the queue to its answer.
struct Task {
    std::string url;
    // The verb: "POST", "GET" or "PUT".
    std::string typeRequest;
    ::TypeTask typeTask = ::TypeTask::TASK_NONE;
    // POST: the body's UTF-8 bytes. GET: text appended to the URL when sent.
    std::string param;
    // ConstantRequest::STATE_NONE ... STATE_RECEIVE.
    int state = ConstantRequest::STATE_NONE;
    // What the answer handling needs: the enter body, the fetch query, the
    // feedback or event body; none otherwise.
    std::optional<std::string> json;
    RequestChainType requestChainType = RequestChainType::None;
    RequestCallback callback;
    std::string contentType = "application/json";
    // What the transport said of a failed request (HttpFailure::NoFailure when an answer came).
    HttpFailure transportFailure = HttpFailure::NoFailure;

    // A chain remembers what it carried, so that its answer marks as accepted
    // only what the server got: each kid sent with the sub-request built for
    // it, and how many stored reports of each store rode along.
    struct SentKid {
        std::weak_ptr<KidData> kid;
        // The kid as it went out (sharing its records), and the fingerprint of its form then.
        std::shared_ptr<KidData> sentCopy;
        std::uint64_t sentForm = 0;
        // What went out: it becomes the kid's base once the server stored it.
        std::shared_ptr<KidState> sentState;
        KidFlagUpdate sentFlag = KidFlagUpdate::STATE_NONE;
    };
    std::vector<SentKid> lstSentKids;
    std::size_t cachedReportCount = 0;
    std::size_t notLoggedInReportCount = 0;
    // How many chains before this one had a kid merged after a 409 or a 404.
    int mergeRound = 0;
    // A chain's "requestId", and the token it was built with.
    std::string chainRequestId;
    std::optional<std::string> chainToken;
    // The body may go gzip-compressed (chains); set when it went so.
    bool compressible = false;
    // The body gzip-compressed beforehand (off the main thread), when it was.
    std::optional<std::string> compressedParam;
    bool sentCompressed = false;
};
