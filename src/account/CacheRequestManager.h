/*
 * A thin front for one RequestStore: reading, writing and erasing go straight to it, and callers
 * share the instance that Instance() returns.
 */
#pragma once

#include <memory>

#include "account/RequestStore.h"

// "requestsCache.xml": event reports whose sending failed, replayed in every chain.
class CacheRequestManager {
public:
    static CacheRequestManager& Instance();

    std::shared_ptr<TaskList> GetCacheRequests() const { return store.Read(); }
    void SetCacheRequests(const TaskList& pTaskList) const { store.Write(pTaskList); }
    void EraseCacheRequest() const { store.Erase(); }
    const RequestStore& Store() const { return store; }

private:
    CacheRequestManager();
    RequestStore store;
};
