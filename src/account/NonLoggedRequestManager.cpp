/*
 * Builds the single manager on first use, with its store bound to the not-logged-in path.
 */
#include "account/NonLoggedRequestManager.h"

#include "account/ConstantPath.h"

NonLoggedRequestManager& NonLoggedRequestManager::Instance() {
    static NonLoggedRequestManager instance;
    return instance;
}

NonLoggedRequestManager::NonLoggedRequestManager() : store(&ConstantPath::PATH_REQUESTS_NOT_LOGGED_IN) {}
