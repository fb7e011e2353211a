#pragma once

#include <cstdint>
#include <string>

#include "SqlConnection.h"

struct pg_conn;

// A connection to PostgreSQL through libpq; parameters travel apart from the
// statement text.
class PostgresConnection : public SqlConnection {
public:
    // A statement that runs longer than pStatementMilliseconds is cancelled
    // (SqlBusy). A store that takes no writes is refused at once.
    PostgresConnection(const std::string& pUrl, std::int64_t pStatementMilliseconds);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    SqlRows Execute(const std::string& pSql, const std::vector<SqlParam>& pParams = {}) override;
    void Begin(bool pWrite) override;
    void BeginSchemaChange() override;
    std::string Backend() const override { return "postgresql"; }

private:
    pg_conn* connection = nullptr;
};
