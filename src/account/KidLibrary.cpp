/*
 * Edits the account's kids and their drawings on the device, then gets the edits saved, sent and
 * shown. An edit changes the data under the account mutex, lets go of it and calls Commit, which
 * sets the kid's update flag, saves in the background, queues a sync when a flag was given and
 * calls the observers. QueueSync keeps one request chain under way at a time: a call made
 * meanwhile only leaves a mark, and the chain's callback decides whether another chain follows.
 */
#include "account/KidLibrary.h"

#include <algorithm>
#include <mutex>

#include "account/AccountManager.h"
#include "account/RequestManager.h"

KidLibrary& KidLibrary::Instance() {
    static KidLibrary instance;
    return instance;
}

// Observers stay registered and ids go on counting; only the sync marks start afresh.
void KidLibrary::ResetForTests() {
    KidLibrary& library = Instance();
    library.syncOnItsWay = false;
    library.syncAgain = false;
    library.mergedRetries = 0;
}

// Makes a missing state, so callers that must not create one check for it first. The reference
// points into the kid, so callers hold the account mutex while they use it.
RecordList& KidLibrary::ShelfOf(KidData& pKid, Shelf pShelf) {
    if (!pKid.state) pKid.state = std::make_shared<KidState>();
    return pShelf == Shelf::Tuto ? pKid.state->TutoList : pKid.state->LibertyList;
}

// Returns the list by value, so the caller can go on using it after the lock is gone. No kid given
// means the current one.
RecordList KidLibrary::Records(Shelf pShelf, std::shared_ptr<KidData> pKid) {
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    if (!pKid) pKid = account.CurrentKid();
    if (!pKid || !pKid->state) return {};
    return pShelf == Shelf::Tuto ? pKid->state->TutoList : pKid->state->LibertyList;
}

void KidLibrary::AddDrawing(Shelf pShelf, const std::string& pRecord) {
    AccountManager& account = AccountManager::Instance();
    std::shared_ptr<KidData> kid;
    {
        std::lock_guard lock(account.Mutex());
        kid = account.CurrentKid();
        if (!kid) return;
        auto& records = ShelfOf(*kid, pShelf);
        records.insert(records.begin(), pRecord);
    }
    Commit(kid, KidFlagUpdate::STATE_UPDATE);
}

void KidLibrary::ReplaceDrawing(Shelf pShelf, const std::string& pOld, const std::string& pNew) {
    AccountManager& account = AccountManager::Instance();
    std::shared_ptr<KidData> kid;
    {
        std::lock_guard lock(account.Mutex());
        kid = account.CurrentKid();
        if (!kid) return;
        auto& records = ShelfOf(*kid, pShelf);
        const auto found = std::find(records.begin(), records.end(), pOld);
        // Only the first equal record goes, and the new one moves to the front: replacing b by x
        // in c, b, a gives x, c, a. When the old record is no longer there, the new one is still
        // added.
        if (found != records.end()) records.erase(found);
        records.insert(records.begin(), pNew);
    }
    Commit(kid, KidFlagUpdate::STATE_UPDATE);
}

void KidLibrary::DeleteDrawing(Shelf pShelf, const std::string& pRecord) {
    AccountManager& account = AccountManager::Instance();
    std::shared_ptr<KidData> kid;
    {
        std::lock_guard lock(account.Mutex());
        kid = account.CurrentKid();
        if (!kid || !kid->state) return;
        auto& records = ShelfOf(*kid, pShelf);
        const auto found = std::find(records.begin(), records.end(), pRecord);
        // Leaves before Commit, so a record that is not there causes no flag, save or sync.
        if (found == records.end()) return;
        records.erase(found);
    }
    Commit(kid, KidFlagUpdate::STATE_UPDATE);
}

void KidLibrary::RewriteRecords(Shelf pShelf, const std::function<bool(std::vector<std::string>&)>& pRewrite) {
    AccountManager& account = AccountManager::Instance();
    std::shared_ptr<KidData> kid;
    {
        std::lock_guard lock(account.Mutex());
        kid = account.CurrentKid();
        if (!kid || !kid->state) return;
        RecordList& records = ShelfOf(*kid, pShelf);
        std::vector<std::string> texts = records.ToVector();
        // The callback works on a copy while the mutex is held; returning false drops whatever it
        // did to that copy.
        if (!pRewrite(texts)) return;
        // Only the records that changed become new ones, so that the others stay shared.
        if (texts.size() != records.size()) {
            // With another count the positions no longer match one to one, so the list is replaced
            // whole.
            records = std::move(texts);
        } else {
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (texts[i] != records[i]) records.Set(i, std::move(texts[i]));
            }
        }
    }
    // Without a flag the rewrite is saved and shown, but the kid is not marked as changed and no
    // sync is queued.
    Commit(kid, std::nullopt);
}

std::shared_ptr<KidData> KidLibrary::CreateKid(const std::string& pName, bool pMakeCurrent) {
    AccountManager& account = AccountManager::Instance();
    std::shared_ptr<KidData> kid;
    {
        std::lock_guard lock(account.Mutex());
        kid = account.CreateLocalKid(pName, nullptr);
        if (!kid) return nullptr;
        if (pMakeCurrent) account.SetCurrentKid(kid);
    }
    // A kid that already has a server id goes out as an update, since a creation is only for one
    // the server has not yet named.
    Commit(kid, KidData::hasValidID(kid) ? KidFlagUpdate::STATE_UPDATE : KidFlagUpdate::STATE_CREATE);
    return kid;
}

void KidLibrary::RenameKid(const std::shared_ptr<KidData>& pKid, const std::string& pName) {
    if (!pKid) return;
    {
        std::lock_guard lock(AccountManager::Instance().Mutex());
        pKid->firstname = pName;
    }
    // On a kid still in STATE_CREATE the setter ignores this flag, and the new name goes out with
    // the creation.
    Commit(pKid, KidFlagUpdate::STATE_UPDATE);
}

void KidLibrary::DeleteKid(const std::shared_ptr<KidData>& pKid) {
    if (!pKid) return;
    AccountManager& account = AccountManager::Instance();
    {
        std::lock_guard lock(account.Mutex());
        const bool wasCurrent = pKid == account.CurrentKid();
        // Set before another current kid is chosen, so that the choice already sees this one as
        // deleted. The kid itself is not taken out of the account here.
        pKid->SetFlagUpdate(KidFlagUpdate::STATE_DELETE);
        if (wasCurrent) account.SetCurrentKidFirstNonDelete();
    }
    Commit(pKid, KidFlagUpdate::STATE_DELETE);
}

void KidLibrary::SelectKid(const std::shared_ptr<KidData>& pKid) {
    AccountManager::Instance().SetCurrentKid(pKid);
    Commit(nullptr, std::nullopt);
    // Commit got no flag and so queued nothing; the sync is asked for here, after the observers
    // have run.
    QueueSync();
}

void KidLibrary::Commit(const std::shared_ptr<KidData>& pKid, std::optional<KidFlagUpdate> pFlag) {
    AccountManager& account = AccountManager::Instance();
    {
        std::lock_guard lock(account.Mutex());
        // The flag comes first, so that the save and the sync below find the change pending.
        if (pKid && pFlag) pKid->SetFlagUpdate(*pFlag);
    }
    Save();
    if (pFlag) QueueSync();
    Notify();
}

void KidLibrary::Save() { AccountManager::Instance().SaveUserDataInBackground(); }

void KidLibrary::QueueSync() {
    if (syncOnItsWay) {
        syncAgain = true;
        return;
    }
    // Offline, no mark is left: the kids' own flags keep the changes until a later call.
    if (!AccountManager::Instance().IsConnected()) return;
    // Set before the request, so that a callback run from within the call clears it for good.
    syncOnItsWay = true;
    RequestManager::Instance().RequestChain(
        [this](const ResponseRequest& pResponse) {
            // Cleared first, or the QueueSync below would only leave a mark and start nothing.
            syncOnItsWay = false;
            // A kid merged after a 409 (or made new after a 404) goes out again on
            // its new base, a few times in a row at most; any other failure leaves
            // the changes pending for the next try.
            // A merge that left the device ahead of the server (a fetch from a
            // server restored from an older copy) goes out at once too.
            const bool merged = pResponse.ErrorKind() == RequestError::Conflict || pResponse.ErrorKind() == RequestError::NotFound ||
                                (pResponse.SuccessRequest() && AccountManager::Instance().HasUnsentChanges());
            // Counts merges in a row, and any other outcome sets it back to 0. With a limit of 3,
            // the fourth merge in a row would start no chain by itself.
            mergedRetries = merged ? mergedRetries + 1 : 0;
            // The exchange stands first so that the mark is cleared even when the chain failed; a
            // failed chain is not repeated for the mark's sake.
            const bool again = std::exchange(syncAgain, false) && pResponse.SuccessRequest();
            if (again || (merged && mergedRetries <= kMaxMergedRetries)) QueueSync();
        },
        RequestChainType::ChainAndFetch);
}

KidLibrary::ObserverId KidLibrary::AddChangeObserver(std::function<void()> pObserver) {
    // Ids only count up, so a late removal with an old id cannot hit a newer observer.
    const ObserverId id = nextObserverId++;
    lstObservers.emplace_back(id, std::move(pObserver));
    return id;
}

void KidLibrary::RemoveChangeObserver(ObserverId pObserver) {
    std::erase_if(lstObservers, [pObserver](const auto& pEntry) { return pEntry.first == pObserver; });
}

void KidLibrary::Notify() {
    // An observer may add or remove observers.
    const auto observers = lstObservers;
    // Walking the copy means an observer removed during the round is still called in it, and one
    // added waits for the next.
    for (const auto& [id, observer] : observers) {
        if (observer) observer();
    }
}
