/*
 * Polls the account on every update and switches the sign only when its state differs.
 */
#include "library/StorageNoticeSign.h"

#include "account/AccountManager.h"
#include "engine/Object.h"

void StorageNoticeSign::Update() {
    if (!imgSign) return;
    const bool problem = AccountManager::Instance().HasStorageProblems();
    if (imgSign->ActiveSelf() != problem) imgSign->SetActive(problem);
}
