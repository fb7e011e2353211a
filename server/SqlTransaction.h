#pragma once

#include "SqlConnection.h"

// A transaction that is rolled back unless committed, so that a request that
// fails half-way leaves nothing of itself in the store.
class SqlTransaction {
public:
    enum class Kind { Read, Write, SchemaChange };

    SqlTransaction(SqlConnection& pConnection, Kind pKind);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void Commit();

private:
    SqlConnection& connection;
    bool open = true;
};
