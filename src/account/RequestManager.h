#pragma once

#include <functional>
#include <string>

#include "account/messages/RequestChainType.h"

// The screens' front to the server requests. Until the request pipeline is
// in, a chain asked for while logged out does nothing (as it will then), and
// one asked for while logged in is only logged: the kids stay flagged and
// travel with the first real chain.
class RequestManager {
public:
    // The answer a caller's callback receives.
    struct ResponseRequest {
        bool successReq = false;
        std::string error;
        std::string response;
    };
    using RequestCallback = std::function<void(const ResponseRequest&)>;

    static RequestManager& Instance();

    void RequestChain(RequestCallback pCallback, RequestChainType pType);
    // The account's current data; answers "Not connected" at once while nobody is logged in.
    void RequestFetch(RequestCallback pCallback);

private:
    RequestManager() = default;
};
