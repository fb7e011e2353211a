#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SqlConnection;

// The statements of the API on one connection, inside the caller's transaction.
// Every value is bound as a parameter.
class AccountStore {
public:
    struct Account {
        std::string id;
        std::string email;
        std::string passwordHash;
        std::string locale;
    };

    struct Kid {
        std::string id;
        std::string accountId;
        std::string firstName;
        std::string gender;
        std::optional<std::string> state;
        // Base64 of the PNG bytes, and a version that changes with every new picture.
        std::optional<std::string> picture;
        std::optional<std::string> pictureVersion;
        bool active = true;
        std::int64_t position = 0;
        // New at every stored change; history holds the previous ones, newest first.
        std::string revision;
        std::vector<std::string> history;
        // Digests of the drawing records its stored changes removed, newest last.
        std::vector<std::string> deleted;
    };

    struct Event {
        std::optional<std::string> accountId;
        std::optional<std::string> kidId;
        std::string type;
        std::string data;
    };

    struct Ticket {
        std::optional<std::string> accountId;
        std::string email;
        std::optional<std::string> phone;
        std::string message;
        std::string context;
    };

    explicit AccountStore(SqlConnection& pConnection);

    std::optional<Account> FindAccountByEmail(const std::string& pEmail);
    std::optional<Account> FindAccount(const std::string& pAccountId);
    // False when an account of that e-mail already exists.
    bool InsertAccount(const Account& pAccount, std::int64_t pNow);
    void SetLocale(const std::string& pAccountId, const std::string& pLocale);
    void SetPasswordHash(const std::string& pAccountId, const std::string& pHash);

    void InsertSession(const std::string& pTokenHash, const std::string& pAccountId, std::int64_t pNow);
    // The account of a session used since pUsedSince, and when it was last used.
    std::optional<std::pair<std::string, std::int64_t>> FindSession(const std::string& pTokenHash,
                                                                    std::int64_t pUsedSince);
    void TouchSession(const std::string& pTokenHash, std::int64_t pNow);
    void DeleteSession(const std::string& pTokenHash);
    void DeleteSessionsOf(const std::string& pAccountId);
    void DeleteSessionsUnusedSince(const std::string& pAccountId, std::int64_t pBefore);

    // The active kids, the newest first as the app keeps its list, as an answer
    // shows them: the picture only marked present (empty), the states left out
    // unless pWithStates. Never stored back.
    std::vector<Kid> ActiveKidsToShow(const std::string& pAccountId, bool pWithStates);
    // The state of a kid while it is still at that revision.
    std::optional<std::optional<std::string>> StateAt(const std::string& pKidId, const std::string& pRevision);
    std::optional<Kid> FindKid(const std::string& pAccountId, const std::string& pKidId);
    // Whether some account (active or not) holds a kid of that id.
    bool KidIdTaken(const std::string& pKidId);
    std::int64_t NextKidPosition(const std::string& pAccountId);
    void InsertKid(const Kid& pKid, std::int64_t pNow);
    // Stores pKid only while its stored revision is still pBaseRevision: false
    // when another request changed the kid meanwhile (then nothing is stored).
    bool UpdateKid(const Kid& pKid, const std::string& pBaseRevision, std::int64_t pNow);
    // The picture of a kid in that version, Base64.
    std::optional<std::string> KidPicture(const std::string& pKidId, const std::string& pVersion);

    void InsertEvent(const Event& pEvent, std::int64_t pNow);
    // The ticket's id.
    std::string InsertTicket(const Ticket& pTicket, std::int64_t pNow);

    // A limit of pLimit per window of pWindow seconds, counted for pSubject.
    struct Attempt {
        bool allowed = true;
        // When the subject's window ends (what a refused client should wait for).
        std::int64_t windowEnd = 0;
    };
    // Counts one attempt and tells whether it is within the limit, in one
    // statement: concurrent requests (and server processes) each get their own
    // count, so no more than pLimit ever pass.
    Attempt CountAttempt(const std::string& pSubject, std::int64_t pNow, std::int64_t pWindow, std::int64_t pLimit);
    // Takes back an allowed attempt that turned out not to count (a login
    // that succeeded, work that was refused before it ran).
    void GiveBackAttempt(const std::string& pSubject);
    void ClearAttempts(const std::string& pSubject);
    void PruneAttempts(std::int64_t pBefore);

    // Holds the account's row until the transaction ends, so that concurrent
    // requests of one account check its quotas and change its kids one after
    // the other. Taken before any kid row, so two chains never wait on each other.
    void LockAccount(const std::string& pAccountId);
    std::int64_t ActiveKidCount(const std::string& pAccountId);
    // Characters of the states and pictures of all the account's kids, but pExceptKidId's.
    std::int64_t KidBytes(const std::string& pAccountId, const std::string& pExceptKidId);

    void InsertReset(const std::string& pCodeHash, const std::string& pAccountId, std::int64_t pExpiresAt);
    // The account of an unused, unexpired code, without using it.
    std::optional<std::string> FindReset(const std::string& pCodeHash, std::int64_t pNow);
    // Marks an unused, unexpired code used and gives its account.
    std::optional<std::string> TakeReset(const std::string& pCodeHash, std::int64_t pNow);
    // Every reset link of the account stops working.
    void UseAllResetsOf(const std::string& pAccountId);

private:
    static Kid KidOf(const std::vector<std::optional<std::string>>& pRow);

    SqlConnection& connection;
};
