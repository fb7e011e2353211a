#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

struct ResultDeleter {
    void operator()(PGresult* pResult) const { PQclear(pResult); }
};

// The number of the lock that keeps two starting servers from applying the
// schema at the same time.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7310411)";

// Failures that pass: a statement over its time, a lock, a conflict with
// another transaction, a server going down or restarting.
bool IsTransient(const char* pState) {
    static const char* kTransient[] = {"57014", "55P03", "40001", "40P01", "57P01", "57P02", "57P03"};
    if (!pState) return true;
    const std::string state = pState;
    return state.rfind("08", 0) == 0 || std::find(std::begin(kTransient), std::end(kTransient), state) != std::end(kTransient);
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& pUrl, std::int64_t pStatementMilliseconds) {
    connection = PQconnectdb(pUrl.c_str());
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        // The message names the host and the failure, never the password.
        const std::string message = connection ? PQerrorMessage(connection) : "out of memory";
        PQfinish(connection);
        connection = nullptr;
        throw SqlBusy("cannot connect to PostgreSQL: " + message);
    }
    Execute("SET client_min_messages TO warning");
    Execute("SET statement_timeout = " + std::to_string(pStatementMilliseconds));
    const SqlRows readOnly = Execute("SELECT current_setting('transaction_read_only')");
    if (readOnly.at(0).at(0).value_or("") == "on") {
        PQfinish(connection);
        connection = nullptr;
        throw SqlError("the PostgreSQL store takes no writes (a standby, or default_transaction_read_only is on)");
    }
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
            // libpq sends texts up to their first NUL: the rest would be lost unseen.
            if (text->find('\0') != std::string::npos) throw SqlError("a text holds a NUL character");
            values[i] = text->c_str();
        }
    }
    std::unique_ptr<PGresult, ResultDeleter> result(PQexecParams(connection, pSql.c_str(), static_cast<int>(values.size()),
                                                                  nullptr, values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string message = std::string("PostgreSQL: ") + PQerrorMessage(connection);
        if (IsTransient(result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr)) throw SqlBusy(message);
        throw SqlError(message);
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
