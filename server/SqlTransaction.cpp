#include "SqlTransaction.h"

SqlTransaction::SqlTransaction(SqlConnection& pConnection, Kind pKind) : connection(pConnection) {
    if (pKind == Kind::SchemaChange) {
        connection.BeginSchemaChange();
    } else {
        connection.Begin(pKind == Kind::Write);
    }
}

SqlTransaction::~SqlTransaction() {
    if (!open) return;
    try {
        connection.Rollback();
    } catch (const SqlError&) {
        // The connection is already broken; the store dropped the transaction itself.
    }
}

void SqlTransaction::Commit() {
    connection.Commit();
    open = false;
}
