#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/KidData.h"
#include "account/KidFlagUpdate.h"

// The one owner of the kids' drawings and profiles. Every drawing add, edit and
// delete and every kid create, rename, delete and selection goes through here:
// it changes the account model under its lock, saves, flags the kid for the
// server, queues the sync and tells the observers. Screens ask it and listen
// to it; they never save, flag or queue themselves.
//
// The save path is Commit() alone, so that moving the file write elsewhere
// changes one function.
class KidLibrary {
public:
    enum class Shelf { Liberty, Tuto };
    using ObserverId = int;

    static KidLibrary& Instance();
    // Forgets the queued sync, whose chain the emptied queue dropped (tests).
    static void ResetForTests();

    // A copy of a shelf of the kid (the current kid when none is given); it
    // shares the records, so it costs no copy of the drawings.
    RecordList Records(Shelf pShelf, std::shared_ptr<KidData> pKid = nullptr);

    // The current kid's drawings. A new drawing goes first.
    void AddDrawing(Shelf pShelf, const std::string& pRecord);
    // An edit: the first record equal to pOld leaves, pNew comes first.
    void ReplaceDrawing(Shelf pShelf, const std::string& pOld, const std::string& pNew);
    // The first record equal to pRecord leaves.
    void DeleteDrawing(Shelf pShelf, const std::string& pRecord);
    // Rewrites a shelf of the current kid in place (a change of record form, not
    // of content): saved when pRewrite says it changed anything, not sent.
    void RewriteRecords(Shelf pShelf, const std::function<bool(std::vector<std::string>&)>& pRewrite);

    // A new kid (or a deleted one of that name brought back), made current when
    // pMakeCurrent. None without an account record.
    std::shared_ptr<KidData> CreateKid(const std::string& pName, bool pMakeCurrent);
    void RenameKid(const std::shared_ptr<KidData>& pKid, const std::string& pName);
    // Marks the kid deleted; a current kid gives way to the first kid left.
    void DeleteKid(const std::shared_ptr<KidData>& pKid);
    void SelectKid(const std::shared_ptr<KidData>& pKid);

    // Writes the account record as it stands (the home screen's first build does,
    // so that a first start leaves its file). The one place that saves; the file
    // is written off the main thread (AccountManager::SaveUserDataInBackground).
    void Save();

    // Queues one sync chain with fetch; while one is on its way, another follows
    // it once it answered, so that changes never pile up as chains.
    void QueueSync();

    // Called after every change the library made, on the main thread.
    ObserverId AddChangeObserver(std::function<void()> pObserver);
    void RemoveChangeObserver(ObserverId pObserver);

private:
    KidLibrary() = default;
    static RecordList& ShelfOf(KidData& pKid, Shelf pShelf);
    // Saves the record; with pFlag set flags pKid and queues the sync; then notifies.
    void Commit(const std::shared_ptr<KidData>& pKid, std::optional<KidFlagUpdate> pFlag);
    void Notify();

    std::vector<std::pair<ObserverId, std::function<void()>>> lstObservers;
    ObserverId nextObserverId = 1;
    bool syncOnItsWay = false;
    bool syncAgain = false;
    static constexpr int kMaxMergedRetries = 3;
    int mergedRetries = 0;
};
