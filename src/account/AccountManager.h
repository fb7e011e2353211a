#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/AccountFileLoad.h"
#include "account/DrawingSalvage.h"
#include "account/FileManager.h"
#include "account/KidData.h"
#include "account/StorageProblem.h"
#include "account/UserData.h"
#include "account/DataFileWriter.h"

// The account singleton: owns the one UserData record, is the only
// writer of "DataFile.xml", and keeps the anonymous copy
// "NotLoggedInDataFile.xml" until it is attached to an account.
//
// Threads: the screens use it on the main thread; the request pipeline may
// apply a decoded answer from a worker. Every operation holds Mutex() (a
// recursive lock), and a worker that changes kids outside these operations
// holds it too. Kids are shared records, so a screen's kid stays valid when a
// fetch answer replaces the list.
class AccountManager {
public:
    using StatusUpdateUserData = std::function<void()>;
    using ObserverId = int;

    // The first name under which the anonymous data is never attached.
    static inline const std::string GuestFirstName = "Madison";

    // Created under a lock on first use, then loaded: "DataFile.xml", or a fresh
    // record with one kid "Kid". launchCount counts starts on an existing file.
    static AccountManager& Instance();
    // Starts reading "DataFile.xml" on a worker, so that the first Instance()
    // waits only for what is left of it; nothing once the instance exists or
    // such a read is on its way. Where no thread can be had, Instance() reads.
    static void StartLoading();
    // Drops the instance and a read started for it (tests install a fresh platform each time).
    static void ResetForTests();

    std::shared_ptr<UserData> user;
    // When set, the next fetch answer replaces the local kids whatever the dates.
    bool forceUserUpdate = false;

    // The selected kid, creating a first kid when there is none; none without a record.
    std::shared_ptr<KidData> CurrentKid();
    // Selects a kid (the list entry matching it, by id when both have one,
    // else by first name, receives it)
    // and saves; none selects the first kid. Without a record: "ERROR USER NULL".
    void SetCurrentKid(std::shared_ptr<KidData> pValue);

    // The sound setting changes no volume: it only keeps the drawing music and
    // its start cue from being posted, so interface cues and clips still play.
    // Takes the read StartLoading began when it still holds, else reads the file now.
    void LoadUserData();
    // A failed write keeps the record in memory and is told through
    // StorageProblems(); every later save, and the one at quit, tries again.
    // Comes after every save handed to the background before it.
    void SaveUserData();
    // The same save with the file written on a thread of its own: the main
    // thread only copies the kids that changed since the last one. In order,
    // each write the safe way; a failure is told as for SaveUserData.
    void SaveUserDataInBackground();
    // Until every save handed to the background is written.
    void WaitForSaves();
    // A file that agrees with the record (a kid's base): written after the next
    // save of the record, on the same thread and only once that save is written.
    void WriteAfterNextSave(std::function<void()> pWrite);
    // Whether a save handed to the background is still to be written (never
    // waits); the kids' bases that follow it may still be on their way.
    bool SavesOnTheirWay() { return dataFileWriter.Busy(); }
    // The save at quit: writes the record again when the last save failed.
    // True when nothing is left unwritten (also when no account was opened).
    static bool SaveBeforeQuit();

    // What the parent must be told about the files, oldest first: at most one
    // failed save (cleared by the next good one), and every file kept aside in
    // this run.
    std::vector<StorageProblem> StorageProblems();
    bool HasStorageProblems();
    void InitializeAccount(std::optional<std::string> pEmail, std::optional<std::string> pToken);

    std::shared_ptr<KidData> CreateLocalKid(std::optional<std::string> pKidName, std::shared_ptr<KidState> pState);
    std::string VerifyKidName(const std::optional<std::string>& pKidName);
    // With pIncludeRemoved, every kid of the record; otherwise those not flagged
    // STATE_DELETE, in order. Empty without a record.
    std::vector<std::shared_ptr<KidData>> ListKids(bool pIncludeRemoved);
    void SetCurrentKidFirstNonDelete();
    // Applies a fetch answer (decoded by the API messages).
    void UpdateUserData(std::optional<std::string> pEmail, std::vector<std::shared_ptr<KidData>> pListKids,
                        std::shared_ptr<KidData> pCurrentKid);

    std::shared_ptr<KidData> AttachNonLoggedInKid(const std::string& pForceKidFirstName);
    std::shared_ptr<KidData> RetrieveNonLoggedInKid();
    void DeleteUserDataNonLoggedIn();

    // Keeps the kids' changes not yet sent (see HasUnsentChanges) for the next
    // login of this account on this device, then starts afresh.
    void LogOut();
    bool HasUnsentChanges();

    // The server no longer knows this device's session (a 401 while logged in):
    // every change stays pending and the parent is asked to log in again. A new
    // login clears it.
    bool SessionRefused();
    void SetSessionRefused(bool pRefused);

    bool IsConnected();
    std::optional<std::string> TokenAccount();
    std::optional<std::string> GetEmailAccount();

    bool SetLanguage(const std::string& pCode);
    // The record's language, else the device's (see UserData::DeviceLanguageCode).
    std::string Language();

    void SetSound(bool pOn);
    bool Sound();
    // Whether the paint pots carry their shapes; off unless a parent asked.
    void SetPotShapes(bool pOn);
    bool PotShapes();

    // The preference "hasSeenRateUsPopup" ("True"/"False"), flushed at once.
    bool HasSeenRateUsPopup();
    void SetHasSeenRateUsPopup(bool pSeen);

    void SetAllKidsSent();

    ObserverId AddUserDataUpdateObserver(StatusUpdateUserData pObserver);
    void RemoveUserDataUpdateObserver(ObserverId pObserver);
    // Called by the pipeline after a fetch answer was applied and its callback ran.
    void NotifyUserUpdate();

    std::recursive_mutex& Mutex() { return recordMutex; }

private:
    AccountManager() = default;
    void UpdateCurrent(const std::shared_ptr<KidData>& pValue);
    void KeepDamagedAside(const std::filesystem::path& pPath, FileManager::ReadStatus pStatus);
    static std::optional<std::filesystem::path> KeepAsideWithoutToken(const std::filesystem::path& pPath);
    void NoteSaveResult(bool pSaved, const std::filesystem::path& pPath);
    void KeepCopyAside(const std::filesystem::path& pPath, std::string_view pBytes);
    // pBytes as read when the record has no token, else the record written again without it.
    static std::filesystem::path KeptAccountPath(const std::string& pEmail);
    void KeepUnsentForNextLogin();
    void TakeKeptAccount(const std::string& pEmail);
    static std::string WithoutToken(const UserData& pRecord, const std::string& pBytes);
    // Puts the drawings found in a damaged file into the fresh record's kid.
    void TakeSalvagedDrawings();

    std::recursive_mutex recordMutex;
    // The read StartLoading began, until LoadUserData takes it.
    std::unique_ptr<AccountFileLoad> earlyLoad;
    std::vector<std::pair<ObserverId, StatusUpdateUserData>> OnUserDataUpdate;
    std::vector<StorageProblem> lstStorageProblems;
    std::optional<DrawingSalvage> salvaged;
    // A copy of the record whose kids no one changes, for the background write.
    std::shared_ptr<const UserData> Snapshot();
    // Tells the outcomes of the background writes that ended.
    void NoteBackgroundSaves();

    struct FrozenKid {
        std::uint64_t content = 0;
        std::shared_ptr<KidData> copy;
    };
    // The last snapshot's copies, by the kid they copy: an unchanged kid is not copied again.
    std::map<const KidData*, FrozenKid> frozenKids;
    DataFileWriter dataFileWriter;
    ObserverId nextObserverId = 1;
    bool sessionRefused = false;
};
