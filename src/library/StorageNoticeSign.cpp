#include "library/StorageNoticeSign.h"

#include "account/AccountManager.h"
#include "engine/Object.h"

void StorageNoticeSign::Update() {
    if (!imgSign) return;
    // Files that failed, or a session the server no longer knows: a parent must act.
    AccountManager& account = AccountManager::Instance();
    const bool problem = account.HasStorageProblems() || account.SessionRefused();
    if (imgSign->ActiveSelf() != problem) imgSign->SetActive(problem);
}
