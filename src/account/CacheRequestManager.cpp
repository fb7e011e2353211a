/*
 * Builds the shared instance on first use and hands its store the path function.
 */
#include "account/CacheRequestManager.h"

#include "account/ConstantPath.h"

CacheRequestManager& CacheRequestManager::Instance() {
    static CacheRequestManager instance;
    return instance;
}

CacheRequestManager::CacheRequestManager() : store(&ConstantPath::PATH_CACHE_REQUESTS) {}
