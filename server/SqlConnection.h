#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// A failure of the database: the request that met it answers 500, and its
// transaction is rolled back.
class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The store did not answer in time (no free connection, a lock held too long,
// a statement over its time limit, a lost connection): the request answers
// 503 and the client tries again a moment later.
class SqlBusy : public SqlError {
public:
    using SqlError::SqlError;
};

// One parameter of a statement; values are always bound, never spliced into SQL.
using SqlParam = std::variant<std::nullptr_t, std::int64_t, std::string>;

// Rows of a result, every value as text (none for NULL).
using SqlRow = std::vector<std::optional<std::string>>;
using SqlRows = std::vector<SqlRow>;

// One connection to the store. Statements are written once for both backends:
// placeholders $1, $2 ... and the SQL both SQLite and PostgreSQL understand.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    // Runs one statement with its parameters; throws SqlError.
    virtual SqlRows Execute(const std::string& pSql, const std::vector<SqlParam>& pParams = {}) = 0;
    // Starts a transaction. A writing one takes the write lock at once on SQLite,
    // so that two writers wait for each other instead of failing.
    virtual void Begin(bool pWrite) = 0;
    // Starts the transaction that applies the schema, which only one server
    // process at a time may run.
    virtual void BeginSchemaChange() = 0;
    // "sqlite" or "postgresql".
    virtual std::string Backend() const = 0;

    virtual void Commit() { Execute("COMMIT"); }
    virtual void Rollback() { Execute("ROLLBACK"); }
};
