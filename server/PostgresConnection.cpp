#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <memory>

namespace {

struct ResultDeleter {
    void operator()(PGresult* pResult) const { PQclear(pResult); }
};

// The number of the lock that keeps two starting servers from applying the
// schema at the same time.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7310411)";

}  // namespace

PostgresConnection::PostgresConnection(const std::string& pUrl) {
    connection = PQconnectdb(pUrl.c_str());
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        // The message names the host and the failure, never the password.
        const std::string message = connection ? PQerrorMessage(connection) : "out of memory";
        PQfinish(connection);
        connection = nullptr;
        throw SqlError("cannot connect to PostgreSQL: " + message);
    }
    Execute("SET client_min_messages TO warning");
}

PostgresConnection::~PostgresConnection() { PQfinish(connection); }

SqlRows PostgresConnection::Execute(const std::string& pSql, const std::vector<SqlParam>& pParams) {
    // A connection lost with a restart of PostgreSQL is opened again at the next
    // statement; the request that met the loss has failed already.
    if (PQstatus(connection) == CONNECTION_BAD) PQreset(connection);
    std::vector<std::string> texts(pParams.size());
    std::vector<const char*> values(pParams.size(), nullptr);
    for (std::size_t i = 0; i < pParams.size(); ++i) {
        if (const auto* number = std::get_if<std::int64_t>(&pParams[i])) {
            texts[i] = std::to_string(*number);
            values[i] = texts[i].c_str();
        } else if (const auto* text = std::get_if<std::string>(&pParams[i])) {
            values[i] = text->c_str();
        }
    }
    std::unique_ptr<PGresult, ResultDeleter> result(PQexecParams(connection, pSql.c_str(), static_cast<int>(values.size()),
                                                                  nullptr, values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw SqlError(std::string("PostgreSQL: ") + PQerrorMessage(connection));
    }
    SqlRows rows;
    const int count = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        SqlRow row;
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result.get(), r, c)) {
                row.emplace_back();
            } else {
                row.emplace_back(std::string(PQgetvalue(result.get(), r, c),
                                             static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void PostgresConnection::Begin(bool) { Execute("BEGIN"); }

void PostgresConnection::BeginSchemaChange() {
    Execute("BEGIN");
    Execute(kSchemaLock);
}
