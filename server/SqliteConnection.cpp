/*
 * Runs SQL on one SQLite handle and keeps the writers of this process in line through a mutex
 * shared per path. A write or schema transaction takes that turn first and SQLite's own lock
 * second, and gives the turn back once COMMIT or ROLLBACK has run, even if it threw. Execute takes
 * a prepared statement from a cache, binds the parameters and collects the rows as text; Fail
 * turns SQLite's error code into SqlBusy or SqlError. A hook notes the log's size at commit, and
 * the checkpoint runs after the turn is free.
 */
#include "SqliteConnection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>

namespace {

// The statements are written with PostgreSQL's $N; SQLite reads ?N the same way.
std::string WithSqlitePlaceholders(const std::string& pSql) {
    // $12 becomes ?12: the digits stay, so parameter numbers keep their meaning. A $ without a
    // digit after it is left alone.
    std::string out = pSql;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '$' && out[i + 1] >= '0' && out[i + 1] <= '9') out[i] = '?';
    }
    return out;
}

// One turn per database file in this process.
std::shared_ptr<std::timed_mutex> WriteTurnOf(const std::string& pPath) {
    static std::mutex guard;
    static std::unordered_map<std::string, std::shared_ptr<std::timed_mutex>> turns;
    std::lock_guard lock(guard);
    auto& turn = turns[pPath];
    if (!turn) turn = std::make_shared<std::timed_mutex>();
    return turn;
}

// The store holds every account: the server's user alone reads it. SQLite
// gives its -wal and -shm files the mode of the database file.
void KeepPrivate(const std::string& pPath) {
    for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((pPath + suffix).c_str(), 0600);
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& pPath, std::int64_t pWaitMilliseconds)
    : writeTurn(WriteTurnOf(pPath)), waitMilliseconds(pWaitMilliseconds) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // SQLite can hand back a handle even when opening fails: its message is read before the close,
    // which accepts null too.
    if (sqlite3_open_v2(pPath.c_str(), &database, flags, nullptr) != SQLITE_OK) {
        const std::string message = database ? sqlite3_errmsg(database) : "out of memory";
        sqlite3_close(database);
        database = nullptr;
        throw SqlError("cannot open " + pPath + ": " + message);
    }
    // SQLite falls back to read-only access when the file denies writing, and the open still
    // succeeds, so this has to be asked.
    if (sqlite3_db_readonly(database, "main") == 1) {
        sqlite3_close(database);
        database = nullptr;
        throw SqlError("the store " + pPath + " is read-only: the server's user must be able to write it and its folder");
    }
    KeepPrivate(pPath);
    // Comes on top of the wait for the turn: with 5000, a writer may wait up to 5 seconds for each
    // of the two.
    sqlite3_busy_timeout(database, static_cast<int>(waitMilliseconds));
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=NORMAL");
    Execute("PRAGMA foreign_keys=ON");
    // Replaces SQLite's own checkpoint at commit, which would run in the turn.
    sqlite3_wal_hook(database, &SqliteConnection::NoteLogSize, this);
}

int SqliteConnection::NoteLogSize(void* pConnection, sqlite3*, const char*, int pPages) {
    static_cast<SqliteConnection*>(pConnection)->logPages = pPages;
    return SQLITE_OK;
}

void SqliteConnection::CheckpointWhenDue() {
    // SQLite's own threshold. A passive checkpoint waits for nobody: pages that
    // readers still use are copied by a later one.
    if (logPages < 1000) return;
    // The hook sets the count again at the next commit, so pages left over now get another chance
    // then.
    logPages = 0;
    sqlite3_wal_checkpoint_v2(database, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close refuses a handle that still has some.
    for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close(database);
}

void SqliteConnection::Fail(const std::string& pWhat) const {
    // The low byte is the primary code: the extended code 517 (SQLITE_BUSY_SNAPSHOT) & 0xff gives
    // 5, SQLITE_BUSY.
    const int code = sqlite3_errcode(database) & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw SqlBusy(pWhat + ": " + sqlite3_errmsg(database));
    throw SqlError(pWhat + ": " + sqlite3_errmsg(database));
}

void SqliteConnection::TakeWriteTurn() {
    // The mutex belongs to the thread that locks it, so a write transaction must begin and end on
    // the same thread.
    heldTurn = std::unique_lock(*writeTurn, std::defer_lock);
    if (!heldTurn.try_lock_for(std::chrono::milliseconds(waitMilliseconds))) {
        heldTurn = {};
        throw SqlBusy("the store's write turn did not come in " + std::to_string(waitMilliseconds) + " ms");
    }
}

sqlite3_stmt* SqliteConnection::Prepared(const std::string& pSql) {
    const auto found = statements.find(pSql);
    if (found != statements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = WithSqlitePlaceholders(pSql);
    if (sqlite3_prepare_v2(database, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        Fail("prepare");
    }
    statements.emplace(pSql, statement);
    return statement;
}

SqlRows SqliteConnection::Execute(const std::string& pSql, const std::vector<SqlParam>& pParams) {
    sqlite3_stmt* statement = Prepared(pSql);
    // A cached statement still carries its last run: binding needs it reset, and the reset alone
    // would keep old values for parameters not given now.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < pParams.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        int result = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&pParams[i])) {
            result = sqlite3_bind_int64(statement, index, *number);
        } else if (const auto* text = std::get_if<std::string>(&pParams[i])) {
            result = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            result = sqlite3_bind_null(statement, index);
        }
        if (result != SQLITE_OK) Fail("bind");
    }
    SqlRows rows;
    while (true) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            sqlite3_reset(statement);
            Fail("step");
        }
        SqlRow row;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                row.emplace_back();
            } else {
                // Text is asked for before its length: the call converts the value first, so the
                // number 42 arrives as "42" with length 2.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    return rows;
}

void SqliteConnection::Begin(bool pWrite) {
    if (!pWrite) {
        Execute("BEGIN");
        return;
    }
    TakeWriteTurn();
    try {
        Execute("BEGIN IMMEDIATE");
    } catch (...) {
        // Another process may still hold SQLite's lock; the turn must then go back here, as no
        // transaction was opened that could end it.
        heldTurn = {};
        throw;
    }
}

void SqliteConnection::BeginSchemaChange() {
    TakeWriteTurn();
    try {
        Execute("BEGIN EXCLUSIVE");
    } catch (...) {
        heldTurn = {};
        throw;
    }
}

void SqliteConnection::Commit() {
    {
        // The turn is handed on whether or not the commit went through.
        const auto release = std::move(heldTurn);
        Execute("COMMIT");
    }
    CheckpointWhenDue();
}

void SqliteConnection::Rollback() {
    const auto release = std::move(heldTurn);
    Execute("ROLLBACK");
}
