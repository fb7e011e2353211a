#pragma once

#include <memory>

#include "account/RequestStore.h"

// "NotLoggedInRequests.xml": event reports made while nobody was logged in,
// sent after a login, credited to the account and its current kid.
class NonLoggedRequestManager {
public:
    static NonLoggedRequestManager& Instance();

    std::shared_ptr<TaskList> GetNonLoggedInKidRequest() const { return store.Read(); }
    void SetNonLoggedInKidRequest(const TaskList& pTaskList) const { store.Write(pTaskList); }
    void EraseNonLoggedRequest() const { store.Erase(); }
    const RequestStore& Store() const { return store; }

private:
    NonLoggedRequestManager();
    RequestStore store;
};
