#include "account/RequestManager.h"

#include "account/AccountManager.h"
#include "engine/Log.h"

RequestManager& RequestManager::Instance() {
    // A function-local static is created once, under the language's own lock.
    static RequestManager instance;
    return instance;
}

void RequestManager::RequestChain(RequestCallback, RequestChainType pType) {
    if (!AccountManager::Instance().IsConnected()) return;
    Log::Info("RequestManager: chain of type " + std::to_string(static_cast<int>(pType)) +
              " kept for the request pipeline");
}

void RequestManager::RequestFetch(RequestCallback pCallback) {
    ResponseRequest refused;
    refused.error = "Not connected";
    if (AccountManager::Instance().IsConnected()) Log::Info("RequestManager: fetch kept for the request pipeline");
    if (pCallback) pCallback(refused);
}
