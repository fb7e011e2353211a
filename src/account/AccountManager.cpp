/*
 * Keeps one user record in memory, reads it from disk on first use and writes it back when it
 * changes. Instance() loads the record, from a read begun early when that still holds, or builds a
 * new one with a single kid. Operations on the record run under its recursive lock, so they can
 * call one another; a second lock covers only the instance and the early read. Saves go through
 * one writer, either at once or in the background from a frozen copy, and their failures collect
 * in a list of storage problems. Logging in, logging out and attaching move kids between the main
 * file, the anonymous file and one kept file per account.
 */
#include "account/AccountManager.h"

#include <algorithm>
#include <cctype>

#include "account/AppSettings.h"
#include "account/ConstantPath.h"
#include "account/NameFold.h"
#include "account/SecretScrub.h"
#include "account/DrawingSalvage.h"
#include "account/FileManager.h"
#include "account/KidBase.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "engine/Log.h"
#include "engine/platform/PlatformServices.h"
#include "services/TranslationManager.h"

namespace fs = std::filesystem;

namespace {

// Built on the first call, so it does not depend on the order in which globals of other files are
// set up. The reference is read and changed only while CreationMutex is held.
std::unique_ptr<AccountManager>& Holder() {
    static std::unique_ptr<AccountManager> instance;
    return instance;
}

std::mutex& CreationMutex() {
    static std::mutex mutex;
    return mutex;
}

// Guarded by CreationMutex, like the instance it is for.
std::unique_ptr<AccountFileLoad>& EarlyLoad() {
    static std::unique_ptr<AccountFileLoad> load;
    return load;
}

// A text of blanks alone has no first character to keep and returns early, since substr would
// throw on npos. For "  Tom " first is 2 and last is 4, so three characters from 2 give "Tom".
std::string Trim(const std::string& pText) {
    const auto first = pText.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return "";
    const auto last = pText.find_last_not_of(" \t\r\n\v\f");
    return pText.substr(first, last - first + 1);
}

// The anonymous state, with the account kid's drawings it does not hold after
// its own, so that attaching never loses a drawing of either side.
std::shared_ptr<KidState> WithDrawingsOf(const std::shared_ptr<KidState>& pAnonymous, const KidState& pAccount) {
    // Works on a copy, so the anonymous state itself stays unchanged; pAnonymous must not be null.
    // Every field other than the two lists comes from the anonymous side.
    auto merged = std::make_shared<KidState>(*pAnonymous);
    const auto append = [](RecordList& pInto, const RecordList& pFrom) {
        for (const std::string& record : pFrom) {
            // The search covers what was already appended, so a record repeated in pFrom goes in
            // once. With [a, b] here and [b, c] in the account, the result is [a, b, c].
            if (std::find(pInto.begin(), pInto.end(), record) == pInto.end()) pInto.push_back(record);
        }
    };
    append(merged->LibertyList, pAccount.LibertyList);
    append(merged->TutoList, pAccount.TutoList);
    return merged;
}

// A missing name gives an empty key, so two kids without a name compare as equal.
std::string NameKey(const std::optional<std::string>& pText) { return pText ? NameFold::Key(*pText) : std::string(); }

}  // namespace

AccountManager& AccountManager::Instance() {
    AccountManager* manager = nullptr;
    bool created = false;
    {
        // The lock guards creation only, so that one instance is ever made; it
        // is never held while waiting for the record's lock.
        std::lock_guard lock(CreationMutex());
        auto& instance = Holder();
        if (!instance) {
            instance.reset(new AccountManager());
            instance->earlyLoad = std::move(EarlyLoad());
            created = true;
        }
        manager = instance.get();
    }
    std::lock_guard recordLock(manager->recordMutex);
    // The thread that made the instance is not always the one that loads it. Whichever gets the
    // record lock first loads, and the others wait for that lock and then find user set.
    if (!manager->user) manager->LoadUserData();
    if (!manager->user) {
        // No file, or an unreadable one: the app starts with one kid "Kid".
        manager->user = std::make_shared<UserData>();
        // The order matters. InitializeAccount empties the kid list, CreateLocalKid puts the first
        // kid in it, and only then is there a kid to receive drawings salvaged from a damaged
        // file. LoadUserData has by now tried to move that file aside, since these steps save to
        // the same path.
        manager->InitializeAccount(std::nullopt, std::nullopt);
        manager->CreateLocalKid(std::nullopt, nullptr);
        manager->TakeSalvagedDrawings();
    } else if (created) {
        // Written off the main thread: a start does not wait for a library of megabytes.
        ++manager->user->launchCount;
        manager->SaveUserDataInBackground();
    }
    return *manager;
}

void AccountManager::StartLoading() {
    std::lock_guard lock(CreationMutex());
    if (Holder() || EarlyLoad()) return;
    auto load = std::make_unique<AccountFileLoad>();
    // The device language is looked up on the calling thread and handed to the worker. A load that
    // could not start is dropped here, EarlyLoad() stays empty, and LoadUserData later reads the
    // file itself.
    if (load->Start(ConstantPath::PATH_USER_DATA(), UserData::DeviceLanguageCode())) EarlyLoad() = std::move(load);
}

void AccountManager::ResetForTests() {
    std::lock_guard lock(CreationMutex());
    // A reference obtained from Instance() before this call dangles afterwards. Resetting the
    // early load waits for its worker, because its destructor does.
    Holder().reset();
    EarlyLoad().reset();
}

std::shared_ptr<KidData> AccountManager::CurrentKid() {
    std::lock_guard lock(recordMutex);
    if (!user) return nullptr;
    if (user->currentKid) return user->currentKid;
    // CreateLocalKid inserts at the front, so front() is valid below even when the list was empty.
    // Its save runs before currentKid is set.
    if (user->kids.empty()) CreateLocalKid(std::nullopt, nullptr);
    // Not saved by itself.
    user->currentKid = user->kids.front();
    return user->currentKid;
}

void AccountManager::SetCurrentKid(std::shared_ptr<KidData> pValue) {
    std::lock_guard lock(recordMutex);
    if (!user) {
        Log::Error("ERROR USER NULL");
        return;
    }
    // A kid that matches no entry, or none given while the list is empty, leaves the selection as
    // it was; the save happens all the same.
    if (pValue) {
        UpdateCurrent(pValue);
    } else if (!user->kids.empty()) {
        user->currentKid = user->kids.front();
    }
    SaveUserData();
}

// The matching entry is replaced by pValue itself, so the list and currentKid point to one object
// and a change made through either shows in both. Only the first match is replaced. The caller
// holds the record lock and passes a kid that is not null.
void AccountManager::UpdateCurrent(const std::shared_ptr<KidData>& pValue) {
    for (auto& kid : user->kids) {
        if (kid && KidData::IsSameKid(*kid, *pValue)) {
            kid = pValue;
            user->currentKid = pValue;
            return;
        }
    }
}

// A file that exists but cannot be read is moved aside rather than lost, and
// the parent hears of it.
void AccountManager::KeepDamagedAside(const fs::path& pPath, FileManager::ReadStatus pStatus) {
    // TakeKeptAccount calls this after a good read too and relies on this test to leave the file
    // alone.
    if (pStatus != FileManager::ReadStatus::Damaged && pStatus != FileManager::ReadStatus::Unreadable) return;
    if (const auto aside = KeepAsideWithoutToken(pPath)) {
        Log::Warning("AccountManager: " + pPath.filename().string() + " cannot be read; kept aside as " +
                     aside->filename().string());
        lstStorageProblems.push_back({StorageProblem::Kind::FileKeptAside, *aside});
    } else {
        Log::Warning("AccountManager: " + pPath.filename().string() + " cannot be read and cannot be moved aside");
        lstStorageProblems.push_back({StorageProblem::Kind::FileKeptAside, pPath});
    }
}

void AccountManager::LoadUserData() {
    std::lock_guard lock(recordMutex);
    const fs::path path = ConstantPath::PATH_USER_DATA();
    // The bytes are read again in the rare cases that need them (a damaged
    // file, a copy kept aside): the load itself converts them in place.
    const auto fileBytes = [&path] {
        FileManager::ReadStatus again;
        return FileManager::ReadFile(path, again).value_or("");
    };
    std::optional<AccountFileLoad::Outcome> early;
    // Moving the pointer out empties earlyLoad, so a later LoadUserData reads the file afresh. The
    // local lives until the end of this if statement, where it is destroyed together with its
    // worker. Take gives nothing when the file has changed since, and the next line then reads it
    // now.
    if (const std::unique_ptr<AccountFileLoad> load = std::move(earlyLoad)) early = load->Take(path);
    AccountFileLoad::Outcome loaded = early ? std::move(*early) : AccountFileLoad::Now(path);
    if (!loaded.record) {
        // Must come before KeepDamagedAside: fileBytes reads the file again from its own path, and
        // after the move there would be nothing left to salvage from.
        if (loaded.status == FileManager::ReadStatus::Damaged) salvaged = DrawingSalvage::FromBytes(fileBytes());
        // Returning here leaves user untouched. On a first load it is still null, which is how
        // Instance() knows that it must build a new record.
        KeepDamagedAside(path, loaded.status);
        return;
    }
    user = std::move(loaded.record);
    // The current kid becomes the list entry it matches (the last one when
    // several do); the separate copy read from the file is dropped, so a copy
    // that differs from its entry (a hand-edited file) is kept aside first.
    if (user->currentKid && user->currentKid != loaded.currentEntry) {
        if (!loaded.currentEntry) {
            Log::Warning("AccountManager: the current kid of " + path.filename().string() + " is not in the kid list");
            KeepCopyAside(path, WithoutToken(*user, fileBytes()));
        } else if (loaded.currentCopyDiffers) {
            Log::Warning("AccountManager: the current kid's copy in " + path.filename().string() +
                         " differs from its entry in the kid list; the entry is used");
            KeepCopyAside(path, WithoutToken(*user, fileBytes()));
        }
        // Comes after the copies above for a reason. When the record has a token, WithoutToken
        // writes out the record in memory, which must still hold the file's own current kid or the
        // differing data would be missing from the copy. A current kid without a list entry stays
        // selected, outside the list.
        if (loaded.currentEntry) user->currentKid = loaded.currentEntry;
    }
}

// The session token stays in the account file alone, also when that file is
// damaged: the copy kept for the parent goes without it.
std::optional<fs::path> AccountManager::KeepAsideWithoutToken(const fs::path& pPath) {
    FileManager::ReadStatus status;
    const auto bytes = FileManager::ReadFile(pPath, status);
    const std::string scrubbed = bytes ? SecretScrub::WithoutElementText(*bytes, "Token") : std::string();
    // Bytes that cannot be read, or in which the scrub changed nothing, need no rewriting: the
    // file is moved as it is.
    if (!bytes || scrubbed == *bytes) return FileManager::KeepAside(pPath);
    const fs::path aside = FileManager::AsideName(pPath);
    // The original is deleted only once the scrubbed copy is written. If that write fails, the
    // original stays where it is and the empty result tells the caller that nothing was moved.
    if (!FileManager::WriteFileSafely(aside, scrubbed)) return std::nullopt;
    PlatformServices::Current().files->Delete(pPath);
    return aside;
}

std::string AccountManager::WithoutToken(const UserData& pRecord, const std::string& pBytes) {
    // The session token stays in the account file alone.
    if (!pRecord.token) return pBytes;
    // Only the copy loses its token, so the session in pRecord goes on. The result is the record
    // serialized again and not the bytes that were read, so the two may differ in more than the
    // token.
    UserData copy = pRecord;
    copy.token.reset();
    return FileManager::FileBytes(copy);
}

// Unlike KeepDamagedAside, this leaves the file at pPath in place, because its record is in use.
// The storage problem is added only when the copy was really written.
void AccountManager::KeepCopyAside(const fs::path& pPath, std::string_view pBytes) {
    const fs::path aside = FileManager::AsideName(pPath);
    if (FileManager::WriteFileSafely(aside, pBytes)) {
        Log::Warning("AccountManager: a copy of " + pPath.filename().string() + " is kept as " + aside.filename().string());
        lstStorageProblems.push_back({StorageProblem::Kind::FileKeptAside, aside});
    }
}

void AccountManager::TakeSalvagedDrawings() {
    if (!salvaged) return;
    const std::shared_ptr<KidData> kid = CurrentKid();
    // The salvaged lists replace the kid's own, which suits the newly created kid this runs for.
    // Without a kid state there is nowhere to put them. They are dropped below in either case, so
    // they are applied at most once.
    if (kid && kid->state && !salvaged->Empty()) {
        Log::Warning("AccountManager: " + std::to_string(salvaged->LibertyList.size()) + " drawings and " +
                     std::to_string(salvaged->TutoList.size()) + " tutorial drawings found in the damaged file are kept");
        kid->state->LibertyList = std::move(salvaged->LibertyList);
        kid->state->TutoList = std::move(salvaged->TutoList);
        SaveUserData();
    }
    salvaged.reset();
}

void AccountManager::SaveUserData() {
    std::lock_guard lock(recordMutex);
    if (!user) return;
    // A write still under way is older than this one: its outcome is noted first.
    dataFileWriter.Wait();
    // Noting the older outcomes first lets the newest write decide. If a background save failed
    // and this one succeeds, the failure is added and then erased; the other way round it would
    // stay listed although the file is good.
    NoteBackgroundSaves();
    // A failure is logged by the file manager; the change stays in memory and
    // goes out with the next successful save.
    const fs::path path = ConstantPath::PATH_USER_DATA();
    // The live record is written without a snapshot, because the record lock is held until the
    // write ends.
    NoteSaveResult(dataFileWriter.WriteNow(*user, path), path);
}

void AccountManager::SaveUserDataInBackground() {
    std::lock_guard lock(recordMutex);
    if (!user) return;
    NoteBackgroundSaves();
    // The writer gets a frozen copy, so the record can change again as soon as this returns
    // without altering what is being written.
    dataFileWriter.Hand(Snapshot(), ConstantPath::PATH_USER_DATA());
    // Written at once where there is no thread.
    NoteBackgroundSaves();
}

void AccountManager::WaitForSaves() {
    // The wait comes before the lock, so other threads can use the record while the disk is busy.
    dataFileWriter.Wait();
    std::lock_guard lock(recordMutex);
    NoteBackgroundSaves();
}

void AccountManager::WriteAfterNextSave(std::function<void()> pWrite) { dataFileWriter.WriteAfterNext(std::move(pWrite)); }

void AccountManager::NoteBackgroundSaves() {
    // Applied in the order given, so the last outcome decides whether a failed save stays listed.
    // The caller holds the record lock, since the list of problems may change.
    for (const bool saved : dataFileWriter.TakeOutcomes()) NoteSaveResult(saved, ConstantPath::PATH_USER_DATA());
}

// Needs a record and the record lock. Each kid is fingerprinted and copied only if its content
// differs from the last snapshot: with kids A and B and a change to A alone, A gets a new copy and
// B's earlier copy is used again.
std::shared_ptr<const UserData> AccountManager::Snapshot() {
    auto copy = std::make_shared<UserData>(*user);
    std::map<const KidData*, FrozenKid> seen;
    const auto frozen = [&](const std::shared_ptr<KidData>& pKid) -> std::shared_ptr<KidData> {
        if (!pKid) return nullptr;
        // The current kid is normally also a list entry. Finding it here gives both places the
        // same copy, so the snapshot shares kids just as the record does.
        if (const auto known = seen.find(pKid.get()); known != seen.end()) return known->second.copy;
        // By the identity of the records: the last copy keeps its records alive.
        XmlFileWriter content = XmlFileWriter::IdentityFingerprinting();
        pKid->WriteFile(content, "Kid");
        FrozenKid entry{content.Fingerprint(), nullptr};
        // The key is only an address, and a new kid may sit where a freed one was. The fingerprint
        // must therefore match too before an old copy is used again.
        if (const auto last = frozenKids.find(pKid.get()); last != frozenKids.end() && last->second.content == entry.content) {
            entry.copy = last->second.copy;
        } else {
            // The copy shares the records, which never change: pointers are copied, not drawings.
            entry.copy = std::make_shared<KidData>(*pKid);
            // Copying the KidData alone would share its state with the live kid, and a change made
            // during the background write would reach the snapshot.
            if (pKid->state) entry.copy->state = std::make_shared<KidState>(*pKid->state);
        }
        seen.emplace(pKid.get(), entry);
        return entry.copy;
    };
    copy->currentKid = frozen(user->currentKid);
    for (auto& kid : copy->kids) kid = frozen(kid);
    copy->guestKid = frozen(user->guestKid);
    // Replacing the whole map drops the copies of kids that have left the record. A write still
    // under way keeps its own copies alive through its snapshot.
    frozenKids = std::move(seen);
    return copy;
}

void AccountManager::NoteSaveResult(bool pSaved, const fs::path& pPath) {
    const auto failed = std::find_if(lstStorageProblems.begin(), lstStorageProblems.end(),
                                     [](const StorageProblem& pProblem) { return pProblem.kind == StorageProblem::Kind::SaveFailed; });
    if (pSaved) {
        if (failed != lstStorageProblems.end()) {
            lstStorageProblems.erase(failed);
            Log::Info("AccountManager: the drawings are saved again in " + pPath.string());
        }
    } else if (failed == lstStorageProblems.end()) {
        lstStorageProblems.push_back({StorageProblem::Kind::SaveFailed, pPath});
    }
}

bool AccountManager::SaveBeforeQuit() {
    AccountManager* manager = nullptr;
    {
        std::lock_guard lock(CreationMutex());
        // Looks at the holder and not at Instance(), so quitting never creates an account or loads
        // a file just to save it.
        manager = Holder().get();
    }
    if (!manager) return true;
    manager->WaitForSaves();
    std::lock_guard lock(manager->recordMutex);
    manager->NoteBackgroundSaves();
    const auto unsaved = [manager] {
        return std::any_of(manager->lstStorageProblems.begin(), manager->lstStorageProblems.end(),
                           [](const StorageProblem& pProblem) { return pProblem.kind == StorageProblem::Kind::SaveFailed; });
    };
    if (!unsaved()) return true;
    manager->SaveUserData();
    return !unsaved();
}

std::vector<StorageProblem> AccountManager::StorageProblems() {
    std::lock_guard lock(recordMutex);
    NoteBackgroundSaves();
    return lstStorageProblems;
}

bool AccountManager::HasStorageProblems() {
    std::lock_guard lock(recordMutex);
    NoteBackgroundSaves();
    return !lstStorageProblems.empty();
}

void AccountManager::InitializeAccount(std::optional<std::string> pEmail, std::optional<std::string> pToken) {
    std::lock_guard lock(recordMutex);
    if (!user) user = std::make_shared<UserData>();
    // The same account logging in again keeps its kids: what was not yet sent
    // merges with the server's kids at the fetch that follows.
    const bool sameAccount = pEmail && user->email && pToken && NameFold::Key(*pEmail) == NameFold::Key(*user->email);
    sessionRefused = false;
    user->token = std::move(pToken);
    user->email = std::move(pEmail);
    if (sameAccount) {
        SaveUserData();
        return;
    }
    // pEmail has been moved from by now, so the address is taken from the record.
    const std::optional<std::string> email = user->email;
    user->sound = true;
    user->launchCount = 1;
    user->nbTimesEnteredDashboard = 0;
    // Language() reads this same record, so a language already chosen is kept and an unset one
    // becomes the device's.
    user->currentLanguage = Language();
    user->kids.clear();
    user->currentKid = nullptr;
    // Runs after the kids are cleared and before the save, so that the kids brought back are in
    // the file just written.
    if (email && user->token) TakeKeptAccount(*email);
    SaveUserData();
}

std::string AccountManager::VerifyKidName(const std::optional<std::string>& pKidName) {
    std::lock_guard lock(recordMutex);
    const std::string base = pKidName.value_or("Kid");
    if (!user || user->kids.empty()) return base;
    auto taken = [this](const std::string& pName) {
        return std::any_of(user->kids.begin(), user->kids.end(), [&pName](const std::shared_ptr<KidData>& pKid) {
            return pKid && pKid->FlagUpdate() != KidFlagUpdate::STATE_DELETE && pKid->firstname && NameFold::Same(*pKid->firstname, pName);
        });
    };
    std::string candidate = base;
    // Numbers start at 2: with "Tom" and "Tom 2" in use, "Tom" becomes "Tom 3". Names of deleted
    // kids count as free, which is what lets CreateLocalKid find such a kid and bring it back. The
    // loop ends because the list holds finitely many names.
    for (int number = 2; taken(candidate); ++number) candidate = base + " " + std::to_string(number);
    return candidate;
}

std::shared_ptr<KidData> AccountManager::CreateLocalKid(std::optional<std::string> pKidName, std::shared_ptr<KidState> pState) {
    std::lock_guard lock(recordMutex);
    if (!user) return nullptr;
    const std::string name = VerifyKidName(pKidName);
    std::shared_ptr<KidData> kid;
    // A kid already listed with that very name can only be a deleted one: it is
    // brought back, with its id, picture and state.
    const auto deleted = std::find_if(user->kids.begin(), user->kids.end(), [&name](const std::shared_ptr<KidData>& pKid) {
        return pKid && pKid->firstname && NameFold::Same(*pKid->firstname, name) && pKid->FlagUpdate() == KidFlagUpdate::STATE_DELETE;
    });
    if (deleted != user->kids.end()) {
        // The pointer is copied before the erase, which makes the iterator invalid. The kid goes
        // back in at the front like a new one, but flagged as an update and not as a creation.
        kid = *deleted;
        kid->SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
        user->kids.erase(deleted);
    } else {
        kid = std::make_shared<KidData>();
        kid->firstname = name;
        kid->SetFlagUpdate(KidFlagUpdate::STATE_CREATE);
    }
    // Without a given state, a kid brought back keeps the drawings it had.
    if (pState) kid->state = std::move(pState);
    user->kids.insert(user->kids.begin(), kid);
    SaveUserData();
    return kid;
}

std::vector<std::shared_ptr<KidData>> AccountManager::ListKids(bool pIncludeRemoved) {
    std::lock_guard lock(recordMutex);
    if (!user) return {};
    // This list may hold null entries, which callers must check for; the filtered one below has
    // none. Both are copies of the list that share the kids themselves.
    if (pIncludeRemoved) return user->kids;
    std::vector<std::shared_ptr<KidData>> kids;
    for (const auto& kid : user->kids) {
        if (kid && kid->FlagUpdate() != KidFlagUpdate::STATE_DELETE) kids.push_back(kid);
    }
    return kids;
}

void AccountManager::SetCurrentKidFirstNonDelete() {
    std::lock_guard lock(recordMutex);
    // ListKids returns a list of its own, so SetCurrentKid can replace an entry of user->kids
    // without disturbing this loop. When every kid is deleted, the selection stays as it is.
    for (const auto& kid : ListKids(false)) {
        SetCurrentKid(kid);
        return;
    }
}

void AccountManager::UpdateUserData(std::optional<std::string> pEmail, std::vector<std::shared_ptr<KidData>> pListKids,
                                    std::shared_ptr<KidData> pCurrentKid) {
    std::lock_guard lock(recordMutex);
    if (!user) return;
    user->email = std::move(pEmail);
    if (!forceUserUpdate && user->currentKid) {
        const auto& local = user->currentKid;
        const bool otherKid = !pCurrentKid || NameKey(local->firstname) != NameKey(pCurrentKid->firstname);
        const DateTime localUpdate = local->state ? local->state->lastUpdate : DateTime::MinValue();
        const DateTime givenUpdate = pCurrentKid && pCurrentKid->state ? pCurrentKid->state->lastUpdate : DateTime::MinValue();
        // The answer is applied only for the same kid name and a strictly later update: local 5
        // against given 7 replaces, while 7 against 7 or 5 keeps the local kids. A missing state
        // counts as the earliest time. The test is skipped when forceUserUpdate is set, a flag
        // cleared only once an answer is applied, or when no kid is selected.
        if (otherKid || !(localUpdate < givenUpdate)) return;
    }
    forceUserUpdate = false;
    Log::Info("Overwrite local data ");
    user->currentKid = std::move(pCurrentKid);
    user->kids = std::move(pListKids);
    SaveUserData();
}

std::shared_ptr<KidData> AccountManager::RetrieveNonLoggedInKid() {
    std::lock_guard lock(recordMutex);
    const fs::path path = ConstantPath::PATH_USER_DATA_NOT_LOGGED_IN();
    if (!FileManager::FileExists(path)) return nullptr;
    FileManager::ReadStatus status;
    const auto anonymous = FileManager::DeserializeData<UserData>(path, &status);
    std::shared_ptr<KidData> kid;
    // A guest's kid is not returned, yet its file is deleted below like any other that was read.
    // The file therefore gives its kid once, and a second call finds nothing.
    if (anonymous && anonymous->currentKid && anonymous->currentKid->firstname != GuestFirstName) kid = anonymous->currentKid;
    if (anonymous) {
        DeleteUserDataNonLoggedIn();
    } else {
        // Gone from its name in every case; a damaged copy is kept aside, not deleted.
        KeepDamagedAside(path, status);
        if (FileManager::FileExists(path)) DeleteUserDataNonLoggedIn();
    }
    return kid;
}

std::shared_ptr<KidData> AccountManager::AttachNonLoggedInKid(const std::string& pForceKidFirstName) {
    std::lock_guard lock(recordMutex);
    const auto anonymous = RetrieveNonLoggedInKid();
    if (!anonymous || !user) return nullptr;

    std::string name = Trim(anonymous->firstname.value_or(""));
    if (!pForceKidFirstName.empty()) {
        const std::string forced = NameKey(pForceKidFirstName);
        const bool known = std::any_of(user->kids.begin(), user->kids.end(), [&forced](const std::shared_ptr<KidData>& pKid) {
            return pKid && NameKey(pKid->firstname) == forced;
        });
        // The forced name counts only if the account has a kid of that name; otherwise the
        // anonymous kid's own name decides where its drawings go.
        if (known) name = Trim(pForceKidFirstName);
    }
    Log::Info("Attaching unloggedKid's firstName => " + TranslationManager::ToUpper(name));

    const std::string key = NameFold::Key(name);
    for (const auto& kid : user->kids) {
        if (!kid || NameKey(kid->firstname) != key) continue;
        const KidState empty;
        const KidState& anonymousState = anonymous->state ? *anonymous->state : empty;
        const KidState& accountState = kid->state ? *kid->state : empty;
        // An anonymous kid without drawings has nothing to bring (a new device's
        // "Kid" would otherwise wipe the account kid's drawings).
        const bool hasDrawings = !anonymousState.LibertyList.empty() || !anonymousState.TutoList.empty();
        if (hasDrawings && anonymousState.IsMoreAdvancedThan(accountState)) {
            Log::Info("UnloggedKid is more advanced than logged one => saving data");
            // The merge is complete before the assignment releases the old state. accountState
            // refers to that old state, so it must not be used after this line.
            kid->state = WithDrawingsOf(anonymous->state, accountState);
            kid->SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
            SaveUserData();
        }
        return kid;
    }
    return CreateLocalKid(anonymous->firstname, anonymous->state);
}

void AccountManager::DeleteUserDataNonLoggedIn() {
    const fs::path path = ConstantPath::PATH_USER_DATA_NOT_LOGGED_IN();
    if (FileManager::FileExists(path)) PlatformServices::Current().files->Delete(path);
}

bool AccountManager::HasUnsentChanges() {
    std::lock_guard lock(recordMutex);
    for (const auto& kid : ListKids(true)) {
        // Deleted kids are looked at too, because a removal is also a change the server has to
        // receive.
        if (kid && kid->flagSend == KidFlagSend::STATE_NONE && kid->FlagUpdate() != KidFlagUpdate::STATE_NONE) return true;
    }
    return false;
}

std::filesystem::path AccountManager::KeptAccountPath(const std::string& pEmail) {
    // The folded key sends spellings that fold alike to the same file, and the digest keeps the
    // address itself out of the file name.
    return ConstantPath::InDataFolder("/KeptAccount-" + KidBase::RecordDigest(NameFold::Key(pEmail)) + ".xml");
}

void AccountManager::KeepUnsentForNextLogin() {
    if (!user || !user->email || !HasUnsentChanges()) return;
    // The token is removed from a copy, because LogOut still tests the live record's token after
    // this call.
    UserData kept = *user;
    kept.token.reset();
    if (FileManager::WriteFileSafely(KeptAccountPath(*user->email), FileManager::FileBytes(kept))) {
        Log::Info("AccountManager: changes not yet sent are kept for the next login of this account");
    }
}

void AccountManager::TakeKeptAccount(const std::string& pEmail) {
    const fs::path path = KeptAccountPath(pEmail);
    if (!FileManager::FileExists(path)) return;
    FileManager::ReadStatus status;
    if (const auto kept = FileManager::DeserializeData<UserData>(path, &status)) {
        // Only the kids and the selection come back. The email and token stay those of the new
        // login, and the sound and language stay as InitializeAccount set them.
        user->kids = kept->kids;
        user->currentKid = kept->currentKid;
        Log::Info("AccountManager: the changes kept at the last log-out of this account come back");
    }
    // A damaged copy is the only trace of those changes: kept aside and told, never deleted.
    KeepDamagedAside(path, status);
    if (FileManager::FileExists(path)) PlatformServices::Current().files->Delete(path);
}

void AccountManager::LogOut() {
    std::lock_guard lock(recordMutex);
    // The file is copied and deleted below: no write of it may still be on its way.
    dataFileWriter.Wait();
    NoteBackgroundSaves();
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_LogOut");
    // What the server never got is kept until this account logs in again here.
    if (IsConnected()) KeepUnsentForNextLogin();
    const fs::path dataFile = ConstantPath::PATH_USER_DATA();
    IFileSystem& files = *PlatformServices::Current().files;
    if (AppSettings::attachNonLoggedInKid && !IsConnected()) {
        // The anonymous drawings are kept for a later login; the copy replaces the
        // old one in one step.
        if (const auto bytes = files.ReadAll(dataFile)) {
            FileManager::WriteFileSafely(ConstantPath::PATH_USER_DATA_NOT_LOGGED_IN(), *bytes);
        } else {
            // When the data file cannot be read, an older anonymous copy is removed too, so that a
            // later login does not attach drawings left from an earlier log-out.
            DeleteUserDataNonLoggedIn();
        }
    }
    if (FileManager::FileExists(dataFile)) files.Delete(dataFile);
    IPreferences* preferences = PlatformServices::Current().preferences.get();
    if (preferences && preferences->HasKey("language")) SetLanguage(preferences->GetString("language", ""));
    user = std::make_shared<UserData>();
    InitializeAccount(std::nullopt, std::nullopt);
    // Called for its effect: the list is empty after InitializeAccount, so this creates the first
    // kid and selects it.
    CurrentKid();
}

bool AccountManager::SessionRefused() {
    std::lock_guard lock(recordMutex);
    // A refusal means nothing without a token, so after a log-out this is false whatever the flag
    // holds.
    return sessionRefused && IsConnected();
}

void AccountManager::SetSessionRefused(bool pRefused) {
    std::lock_guard lock(recordMutex);
    if (pRefused && !sessionRefused) Log::Warning("AccountManager: the server refused the session; changes stay pending until a new login");
    sessionRefused = pRefused;
}

bool AccountManager::IsConnected() { return TokenAccount().has_value(); }

std::optional<std::string> AccountManager::TokenAccount() {
    std::lock_guard lock(recordMutex);
    // An empty token counts as none, so IsConnected() is false for it as well.
    if (!user || !user->token || user->token->empty()) return std::nullopt;
    return user->token;
}

std::optional<std::string> AccountManager::GetEmailAccount() {
    std::lock_guard lock(recordMutex);
    if (!user) return std::nullopt;
    return user->email;
}

bool AccountManager::SetLanguage(const std::string& pCode) {
    std::lock_guard lock(recordMutex);
    if (!user || user->currentLanguage == pCode) return false;
    user->currentLanguage = pCode;
    SaveUserData();
    return true;
}

std::string AccountManager::Language() {
    std::lock_guard lock(recordMutex);
    if (user && user->currentLanguage && !user->currentLanguage->empty()) return *user->currentLanguage;
    return UserData::DeviceLanguageCode();
}

void AccountManager::SetSound(bool pOn) {
    std::lock_guard lock(recordMutex);
    if (!user) return;
    user->sound = pOn;
    SaveUserData();
}

bool AccountManager::Sound() {
    std::lock_guard lock(recordMutex);
    return !user || user->sound;
}

void AccountManager::SetPotShapes(bool pOn) {
    std::lock_guard lock(recordMutex);
    if (!user || user->potShapes == pOn) return;
    user->potShapes = pOn;
    SaveUserData();
}

bool AccountManager::PotShapes() {
    std::lock_guard lock(recordMutex);
    return user && user->potShapes;
}

bool AccountManager::HasSeenRateUsPopup() {
    IPreferences* preferences = PlatformServices::Current().preferences.get();
    if (!preferences || !preferences->HasKey("hasSeenRateUsPopup")) return false;
    std::string text = Trim(preferences->GetString("hasSeenRateUsPopup", ""));
    // The unsigned char matters: tolower is undefined for negative values, which a plain char
    // outside ASCII can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Written as "True"/"False"; anything unreadable counts as not seen.
    return text == "true";
}

void AccountManager::SetHasSeenRateUsPopup(bool pSeen) {
    IPreferences* preferences = PlatformServices::Current().preferences.get();
    if (!preferences) return;
    preferences->SetString("hasSeenRateUsPopup", pSeen ? "True" : "False");
    preferences->Save();
}

void AccountManager::SetAllKidsSent() {
    std::lock_guard lock(recordMutex);
    if (!user) return;
    for (const auto& kid : user->kids) {
        if (kid) kid->flagSend = KidFlagSend::STATE_SEND;
    }
    // The current kid may be missing from the list, as LoadUserData allows, so it is marked
    // separately.
    if (user->currentKid) user->currentKid->flagSend = KidFlagSend::STATE_SEND;
    SaveUserData();
}

AccountManager::ObserverId AccountManager::AddUserDataUpdateObserver(StatusUpdateUserData pObserver) {
    std::lock_guard lock(recordMutex);
    // Numbers only go up, so the id of a removed observer is not handed to a later one.
    const ObserverId id = nextObserverId++;
    OnUserDataUpdate.emplace_back(id, std::move(pObserver));
    return id;
}

void AccountManager::RemoveUserDataUpdateObserver(ObserverId pObserver) {
    std::lock_guard lock(recordMutex);
    std::erase_if(OnUserDataUpdate, [pObserver](const auto& pEntry) { return pEntry.first == pObserver; });
}

void AccountManager::NotifyUserUpdate() {
    std::vector<std::pair<ObserverId, StatusUpdateUserData>> observers;
    {
        std::lock_guard lock(recordMutex);
        // Observers run from this copy with the lock released, so they may add or remove
        // observers, or wait for another thread that needs the record. One removed during the
        // round can still be called once more.
        observers = OnUserDataUpdate;
    }
    for (const auto& [id, observer] : observers) {
        if (observer) observer();
    }
}
