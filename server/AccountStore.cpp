/*
 * Runs the SQL behind accounts, sessions, kids, events, tickets, attempt counters and password
 * resets, one statement per method on a shared connection. Values travel as bound parameters, and
 * rows come back as optional text that the helpers below turn into numbers, lists and structs.
 * Where concurrent requests could collide, the test sits inside the writing statement, and
 * RETURNING tells from the presence of a row whether the write happened. Nothing here begins or
 * commits a transaction, so a sequence such as LockAccount, a quota count and a kid insert holds
 * together only inside the caller's.
 */
#include "AccountStore.h"

#include "Secrets.h"
#include "SqlConnection.h"
#include "engine/Strings.h"

namespace {

// KidOf reads these columns by index, so their order must match it. ActiveKidsToShow spells out
// its own list in the same order and has to change along with this one.
constexpr const char* kKidColumns =
    "id, account_id, first_name, gender, state, picture, picture_version, active, position, revision, history,"
    " deleted";

// The history column: revisions separated by commas, newest first.
std::string HistoryText(const std::vector<std::string>& pHistory) {
    // The lists {"b", "a"} and {} become "b,a" and "". An entry containing a comma would come back
    // as two.
    std::string text;
    for (const std::string& revision : pHistory) text += (text.empty() ? "" : ",") + revision;
    return text;
}

std::vector<std::string> HistoryOf(const std::optional<std::string>& pText) {
    std::vector<std::string> history;
    // NULL and empty text both mean no entries. Empty pieces are dropped below, so "b,,a" reads as
    // b, a.
    if (!pText || pText->empty()) return history;
    for (const std::string_view revision : Strings::Split(*pText, ',')) {
        if (!revision.empty()) history.emplace_back(revision);
    }
    return history;
}

SqlParam Optional(const std::optional<std::string>& pValue) {
    // Binds a missing value as SQL NULL, which keeps it distinct from an empty string when the row
    // is read again.
    return pValue ? SqlParam(*pValue) : SqlParam(nullptr);
}

// NULL reads as 0, but text that is not a number makes std::stoll throw.
std::int64_t Number(const std::optional<std::string>& pValue) { return pValue ? std::stoll(*pValue) : 0; }

std::optional<AccountStore::Account> FirstAccount(const SqlRows& pRows) {
    if (pRows.empty()) return std::nullopt;
    const auto& row = pRows.front();
    // Filled by position: callers must select id, email, password_hash and locale in exactly this
    // order.
    return AccountStore::Account{row[0].value_or(""), row[1].value_or(""), row[2].value_or(""), row[3].value_or("")};
}

}  // namespace

AccountStore::AccountStore(SqlConnection& pConnection) : connection(pConnection) {}

std::optional<AccountStore::Account> AccountStore::FindAccountByEmail(const std::string& pEmail) {
    return FirstAccount(
        connection.Execute("SELECT id, email, password_hash, locale FROM accounts WHERE email = $1", {pEmail}));
}

std::optional<AccountStore::Account> AccountStore::FindAccount(const std::string& pAccountId) {
    return FirstAccount(
        connection.Execute("SELECT id, email, password_hash, locale FROM accounts WHERE id = $1", {pAccountId}));
}

bool AccountStore::InsertAccount(const Account& pAccount, std::int64_t pNow) {
    // A conflict on the e-mail skips the insert and returns no row, which becomes false. The
    // clause covers only that column, so a duplicate of another unique value would still be an
    // error.
    const SqlRows rows = connection.Execute(
        "INSERT INTO accounts (id, email, password_hash, locale, created_at) VALUES ($1, $2, $3, $4, $5)"
        " ON CONFLICT (email) DO NOTHING RETURNING id",
        {pAccount.id, pAccount.email, pAccount.passwordHash, pAccount.locale, pNow});
    return !rows.empty();
}

void AccountStore::SetLocale(const std::string& pAccountId, const std::string& pLocale) {
    // The second condition spares a write when the locale is already the requested one.
    connection.Execute("UPDATE accounts SET locale = $2 WHERE id = $1 AND locale <> $2", {pAccountId, pLocale});
}

void AccountStore::SetPasswordHash(const std::string& pAccountId, const std::string& pHash) {
    connection.Execute("UPDATE accounts SET password_hash = $2 WHERE id = $1", {pAccountId, pHash});
}

void AccountStore::InsertSession(const std::string& pTokenHash, const std::string& pAccountId, std::int64_t pNow) {
    // $3 is bound once and used twice: a new session counts as last used at its creation.
    connection.Execute(
        "INSERT INTO sessions (token_hash, account_id, created_at, last_used_at) VALUES ($1, $2, $3, $3)",
        {pTokenHash, pAccountId, pNow});
}

std::optional<std::pair<std::string, std::int64_t>> AccountStore::FindSession(const std::string& pTokenHash,
                                                                              std::int64_t pUsedSince) {
    // The bound is inclusive, while DeleteSessionsUnusedSince deletes strictly below its own.
    // Given the same time, a session is either found here or deleted there, not both.
    const SqlRows rows = connection.Execute(
        "SELECT account_id, last_used_at FROM sessions WHERE token_hash = $1 AND last_used_at >= $2",
        {pTokenHash, pUsedSince});
    if (rows.empty()) return std::nullopt;
    return std::make_pair(rows.front()[0].value_or(""), Number(rows.front()[1]));
}

void AccountStore::TouchSession(const std::string& pTokenHash, std::int64_t pNow) {
    connection.Execute("UPDATE sessions SET last_used_at = $2 WHERE token_hash = $1", {pTokenHash, pNow});
}

void AccountStore::DeleteSession(const std::string& pTokenHash) {
    connection.Execute("DELETE FROM sessions WHERE token_hash = $1", {pTokenHash});
}

void AccountStore::DeleteSessionsOf(const std::string& pAccountId) {
    connection.Execute("DELETE FROM sessions WHERE account_id = $1", {pAccountId});
}

void AccountStore::DeleteSessionsUnusedSince(const std::string& pAccountId, std::int64_t pBefore) {
    connection.Execute("DELETE FROM sessions WHERE account_id = $1 AND last_used_at < $2", {pAccountId, pBefore});
}

AccountStore::Kid AccountStore::KidOf(const SqlRow& pRow) {
    Kid kid;
    kid.id = pRow[0].value_or("");
    kid.accountId = pRow[1].value_or("");
    kid.firstName = pRow[2].value_or("");
    kid.gender = pRow[3].value_or("");
    // State, picture and picture version stay optional because NULL has a meaning for them; the
    // text columns around them turn NULL into an empty string.
    kid.state = pRow[4];
    kid.picture = pRow[5];
    kid.pictureVersion = pRow[6];
    kid.active = Number(pRow[7]) != 0;
    kid.position = Number(pRow[8]);
    kid.revision = pRow[9].value_or("");
    kid.history = HistoryOf(pRow[10]);
    kid.deleted = HistoryOf(pRow[11]);
    return kid;
}

std::vector<AccountStore::Kid> AccountStore::ActiveKidsToShow(const std::string& pAccountId, bool pWithStates) {
    // NULL and '' stand in for the large columns so that the indexes of KidOf still fit. UpdateKid
    // writes state and picture unconditionally, so storing such a kid would wipe both.
    const std::string columns = std::string("id, account_id, first_name, gender, ") + (pWithStates ? "state" : "NULL") +
                                ", CASE WHEN picture IS NULL THEN NULL ELSE '' END, picture_version, active, position,"
                                " revision, history, deleted";
    const SqlRows rows = connection.Execute(
        "SELECT " + columns + " FROM kids WHERE account_id = $1 AND active = 1 ORDER BY position DESC", {pAccountId});
    std::vector<Kid> kids;
    kids.reserve(rows.size());
    for (const auto& row : rows) kids.push_back(KidOf(row));
    return kids;
}

std::optional<std::optional<std::string>> AccountStore::StateAt(const std::string& pKidId, const std::string& pRevision) {
    const SqlRows rows =
        connection.Execute("SELECT state FROM kids WHERE id = $1 AND revision = $2", {pKidId, pRevision});
    if (rows.empty()) return std::nullopt;
    // The value is wrapped once more: an outer none means the kid is gone or at another revision,
    // an inner none that it is at this revision but has no state.
    return rows.front()[0];
}

std::optional<AccountStore::Kid> AccountStore::FindKid(const std::string& pAccountId, const std::string& pKidId) {
    // The account is part of the condition, so another account's kid looks the same as a missing
    // one. Inactive kids are found too.
    const SqlRows rows = connection.Execute(
        std::string("SELECT ") + kKidColumns + " FROM kids WHERE account_id = $1 AND id = $2", {pAccountId, pKidId});
    if (rows.empty()) return std::nullopt;
    return KidOf(rows.front());
}

bool AccountStore::KidIdTaken(const std::string& pKidId) {
    return !connection.Execute("SELECT 1 FROM kids WHERE id = $1", {pKidId}).empty();
}

std::int64_t AccountStore::NextKidPosition(const std::string& pAccountId) {
    // Inactive kids count as well: positions 1, 2 and 5 give 6, and an account without kids gives
    // 1. Two transactions could read the same maximum, so the account should be locked first.
    const SqlRows rows =
        connection.Execute("SELECT COALESCE(MAX(position), 0) + 1 FROM kids WHERE account_id = $1", {pAccountId});
    return Number(rows.front()[0]);
}

void AccountStore::InsertKid(const Kid& pKid, std::int64_t pNow) {
    // $9 fills both created_at and updated_at, so the parameters after pNow are numbered one
    // behind their columns.
    connection.Execute(
        "INSERT INTO kids (id, account_id, first_name, gender, state, picture, picture_version, active, created_at,"
        " updated_at, position, revision, history, deleted)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $9, $10, $11, $12, $13)",
        {pKid.id, pKid.accountId, pKid.firstName, pKid.gender, Optional(pKid.state), Optional(pKid.picture),
         Optional(pKid.pictureVersion), static_cast<std::int64_t>(pKid.active ? 1 : 0), pNow, pKid.position,
         pKid.revision, HistoryText(pKid.history), HistoryText(pKid.deleted)});
}

// The revision test sits in the statement itself: on PostgreSQL a concurrent
// writer of the same row waits here and then finds the revision changed.
bool AccountStore::UpdateKid(const Kid& pKid, const std::string& pBaseRevision, std::int64_t pNow) {
    // pKid must already carry its new revision, with the one it was read at in pBaseRevision. If
    // two writers both start from r1 and the first stores r2, the second matches no row and gets
    // false. Keeping the old revision would let the second overwrite the first unnoticed. Position
    // is not written.
    const SqlRows rows = connection.Execute(
        "UPDATE kids SET first_name = $3, gender = $4, state = $5, picture = $6, picture_version = $7, active = $8,"
        " updated_at = $9, revision = $10, history = $11, deleted = $13"
        " WHERE account_id = $1 AND id = $2 AND revision = $12 RETURNING id",
        {pKid.accountId, pKid.id, pKid.firstName, pKid.gender, Optional(pKid.state), Optional(pKid.picture),
         Optional(pKid.pictureVersion), static_cast<std::int64_t>(pKid.active ? 1 : 0), pNow, pKid.revision,
         HistoryText(pKid.history), pBaseRevision, HistoryText(pKid.deleted)});
    return !rows.empty();
}

std::optional<std::string> AccountStore::KidPicture(const std::string& pKidId, const std::string& pVersion) {
    // An outdated version finds no row, and a NULL picture also ends as none. The account is not
    // checked here.
    const SqlRows rows =
        connection.Execute("SELECT picture FROM kids WHERE id = $1 AND picture_version = $2", {pKidId, pVersion});
    if (rows.empty()) return std::nullopt;
    return rows.front()[0];
}

void AccountStore::InsertEvent(const Event& pEvent, std::int64_t pNow) {
    connection.Execute(
        "INSERT INTO events (id, account_id, kid_id, type, data, received_at) VALUES ($1, $2, $3, $4, $5, $6)",
        {Secrets::RandomId(), Optional(pEvent.accountId), Optional(pEvent.kidId), pEvent.type, pEvent.data, pNow});
}

std::string AccountStore::InsertTicket(const Ticket& pTicket, std::int64_t pNow) {
    // Made before the insert because the caller gets it back as the ticket's id.
    const std::string id = Secrets::RandomId();
    connection.Execute(
        "INSERT INTO tickets (id, account_id, email, phone, message, context, received_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7)",
        {id, Optional(pTicket.accountId), pTicket.email, Optional(pTicket.phone), pTicket.message, pTicket.context,
         pNow});
    return id;
}

AccountStore::Attempt AccountStore::CountAttempt(const std::string& pSubject, std::int64_t pNow,
                                                 std::int64_t pWindow, std::int64_t pLimit) {
    // A window that ended starts again at 1 with this attempt.
    const SqlRows rows = connection.Execute(
        "INSERT INTO limit_counters (subject, window_start, count) VALUES ($1, $2, 1)"
        " ON CONFLICT (subject) DO UPDATE SET"
        " count = CASE WHEN limit_counters.window_start <= $3 THEN 1 ELSE limit_counters.count + 1 END,"
        " window_start = CASE WHEN limit_counters.window_start <= $3 THEN $2 ELSE limit_counters.window_start END"
        " RETURNING count, window_start",
        {pSubject, pNow, pNow - pWindow});
    // The count includes this attempt: with a limit of 3 the third passes and the fourth does not.
    // Refused attempts are counted too, but they don't move the window's end.
    return Attempt{Number(rows.front()[0]) <= pLimit, Number(rows.front()[1]) + pWindow};
}

void AccountStore::GiveBackAttempt(const std::string& pSubject) {
    // The count stops at 0, and a subject without a row is left alone.
    connection.Execute("UPDATE limit_counters SET count = count - 1 WHERE subject = $1 AND count > 0", {pSubject});
}

void AccountStore::ClearAttempts(const std::string& pSubject) {
    connection.Execute("DELETE FROM limit_counters WHERE subject = $1", {pSubject});
}

void AccountStore::PruneAttempts(std::int64_t pBefore) {
    // pBefore must lie at least the longest window in the past; a later time would delete counters
    // still running and let their subjects start again from 1.
    connection.Execute("DELETE FROM limit_counters WHERE window_start < $1", {pBefore});
}

void AccountStore::LockAccount(const std::string& pAccountId) {
    // The same statement locks the row on PostgreSQL and the store on SQLite.
    connection.Execute("UPDATE accounts SET id = id WHERE id = $1", {pAccountId});
}

std::int64_t AccountStore::ActiveKidCount(const std::string& pAccountId) {
    const SqlRows rows =
        connection.Execute("SELECT COUNT(*) FROM kids WHERE account_id = $1 AND active = 1", {pAccountId});
    return Number(rows.front()[0]);
}

std::int64_t AccountStore::KidBytes(const std::string& pAccountId, const std::string& pExceptKidId) {
    // The inner COALESCEs matter because NULL plus a number is NULL, and SUM would then skip the
    // whole kid: a state of 100 characters without a picture must count as 100. The outer one
    // gives 0 when no kid is left. Inactive kids count here, unlike in ActiveKidCount.
    const SqlRows rows = connection.Execute(
        "SELECT COALESCE(SUM(COALESCE(LENGTH(state), 0) + COALESCE(LENGTH(picture), 0)), 0) FROM kids"
        " WHERE account_id = $1 AND id <> $2",
        {pAccountId, pExceptKidId});
    return Number(rows.front()[0]);
}

void AccountStore::InsertReset(const std::string& pCodeHash, const std::string& pAccountId, std::int64_t pExpiresAt) {
    // The used column is left to its default, and a code can be found only while that column is 0.
    connection.Execute("INSERT INTO password_resets (code_hash, account_id, expires_at) VALUES ($1, $2, $3)",
                       {pCodeHash, pAccountId, pExpiresAt});
}

std::optional<std::string> AccountStore::FindReset(const std::string& pCodeHash, std::int64_t pNow) {
    // The comparison is strict: at the very second of expires_at the code no longer works.
    const SqlRows rows = connection.Execute(
        "SELECT account_id FROM password_resets WHERE code_hash = $1 AND used = 0 AND expires_at > $2",
        {pCodeHash, pNow});
    if (rows.empty()) return std::nullopt;
    return rows.front()[0];
}

void AccountStore::UseAllResetsOf(const std::string& pAccountId) {
    connection.Execute("UPDATE password_resets SET used = 1 WHERE account_id = $1 AND used = 0", {pAccountId});
}

std::optional<std::string> AccountStore::TakeReset(const std::string& pCodeHash, std::int64_t pNow) {
    // Test and marking are one statement, so of two requests with the same code only one gets the
    // account. A FindReset followed by a separate update would leave a gap between them.
    const SqlRows rows = connection.Execute(
        "UPDATE password_resets SET used = 1 WHERE code_hash = $1 AND used = 0 AND expires_at > $2"
        " RETURNING account_id",
        {pCodeHash, pNow});
    if (rows.empty()) return std::nullopt;
    return rows.front()[0];
}
