#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

// A connection to the SQLite file: WAL journal, a short wait for the write
// lock, and prepared statements kept for reuse. The file is the server's
// alone (mode 0600); a file the server cannot write is refused at once.
class SqliteConnection : public SqlConnection {
public:
    // pWaitMilliseconds bounds the wait for the write turn and for another
    // process's lock: past it a statement throws SqlBusy.
    SqliteConnection(const std::string& pPath, std::int64_t pWaitMilliseconds);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlRows Execute(const std::string& pSql, const std::vector<SqlParam>& pParams = {}) override;
    void Begin(bool pWrite) override;
    void BeginSchemaChange() override;
    void Commit() override;
    void Rollback() override;
    std::string Backend() const override { return "sqlite"; }

private:
    sqlite3_stmt* Prepared(const std::string& pSql);
    [[noreturn]] void Fail(const std::string& pWhat) const;
    // Copies the write-ahead log into the file once it has grown, after the
    // write turn is handed on: the copy syncs the disk, and the other writers
    // need not wait for that.
    void CheckpointWhenDue();
    static int NoteLogSize(void* pConnection, sqlite3* pDatabase, const char* pName, int pPages);

    sqlite3* database = nullptr;
    void TakeWriteTurn();

    // Writers of this process take turns here, one at a time, instead of
    // polling SQLite's lock with growing sleeps; other processes still meet
    // the busy timeout.
    std::shared_ptr<std::timed_mutex> writeTurn;
    std::unique_lock<std::timed_mutex> heldTurn;
    std::int64_t waitMilliseconds;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
    // Pages in the write-ahead log after this connection's last commit.
    int logPages = 0;
};
