#include "SchemaMigrations.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "SqlConnection.h"
#include "SqlTransaction.h"

namespace {

// The same text serves both backends: TEXT and BIGINT columns, ids made by the
// server, no backend-only types.
const std::vector<std::vector<std::string>> kSteps = {
    // 1: accounts, sessions, kids, events, tickets, login failures, password resets.
    {
        "CREATE TABLE accounts (id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,"
        " locale TEXT NOT NULL DEFAULT '', created_at BIGINT NOT NULL)",
        "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY,"
        " account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " created_at BIGINT NOT NULL, last_used_at BIGINT NOT NULL)",
        "CREATE INDEX sessions_account ON sessions(account_id)",
        "CREATE TABLE kids (id TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " first_name TEXT NOT NULL, gender TEXT NOT NULL DEFAULT '', state TEXT, picture TEXT, picture_version TEXT,"
        " active BIGINT NOT NULL DEFAULT 1, created_at BIGINT NOT NULL, updated_at BIGINT NOT NULL,"
        " position BIGINT NOT NULL)",
        "CREATE INDEX kids_account ON kids(account_id, position)",
        "CREATE TABLE events (id TEXT PRIMARY KEY, account_id TEXT REFERENCES accounts(id) ON DELETE SET NULL,"
        " kid_id TEXT, type TEXT NOT NULL, data TEXT NOT NULL, received_at BIGINT NOT NULL)",
        "CREATE TABLE tickets (id TEXT PRIMARY KEY, account_id TEXT REFERENCES accounts(id) ON DELETE SET NULL,"
        " email TEXT NOT NULL, phone TEXT, message TEXT NOT NULL, context TEXT NOT NULL, received_at BIGINT NOT NULL)",
        "CREATE TABLE login_failures (subject TEXT NOT NULL, at BIGINT NOT NULL)",
        "CREATE INDEX login_failures_subject ON login_failures(subject, at)",
        "CREATE TABLE password_resets (code_hash TEXT PRIMARY KEY,"
        " account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " expires_at BIGINT NOT NULL, used BIGINT NOT NULL DEFAULT 0)",
    },
    // 2: a revision per kid, new at every change, and the previous ones (comma-separated, newest first).
    // Kids stored before take one made from their id, which is random and theirs alone.
    {
        "ALTER TABLE kids ADD COLUMN revision TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE kids ADD COLUMN history TEXT NOT NULL DEFAULT ''",
        "UPDATE kids SET revision = 'r' || id",
    },
    // 3: one counter row per limited subject (an account's failed logins, an
    // address's resets, tickets or mails...), counted in one statement so that
    // concurrent requests and server processes cannot all pass one limit.
    // Written to be applied again over itself, as a store put back may ask.
    {
        "CREATE TABLE IF NOT EXISTS limit_counters (subject TEXT PRIMARY KEY, window_start BIGINT NOT NULL,"
        " count BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS limit_counters_window ON limit_counters(window_start)",
        "CREATE INDEX IF NOT EXISTS password_resets_account ON password_resets(account_id)",
        "DROP TABLE IF EXISTS login_failures",
    },
    // 4: the chains already applied, by request id, with their answers.
    {
        "CREATE TABLE IF NOT EXISTS chain_requests (id_hash TEXT PRIMARY KEY, body_hash TEXT NOT NULL, answer TEXT NOT NULL,"
        " created_at BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS chain_requests_created ON chain_requests(created_at)",
    },
    // 5: pictures a parent shares by link: the JPEG alone (Base64), the
    // account that may withdraw it (never part of a link) and when it came
    // (seconds, and milliseconds to list two of one second in order) and goes.
    {
        "CREATE TABLE IF NOT EXISTS shared_pictures (page_key TEXT PRIMARY KEY, image_key TEXT NOT NULL UNIQUE,"
        " account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE, jpeg TEXT NOT NULL,"
        " created_at BIGINT NOT NULL, created_ms BIGINT NOT NULL, expires_at BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS shared_pictures_account ON shared_pictures(account_id, created_ms)",
        "CREATE INDEX IF NOT EXISTS shared_pictures_expiry ON shared_pictures(expires_at)",
    },
    // 6: digests of the drawing records each kid's stored changes removed (comma-separated, newest last).
    {
        "ALTER TABLE kids ADD COLUMN deleted TEXT NOT NULL DEFAULT ''",
    },
};

}  // namespace

std::int64_t SchemaMigrations::LatestVersion() { return static_cast<std::int64_t>(kSteps.size()); }

std::int64_t SchemaMigrations::Apply(SqlConnection& pConnection, std::int64_t pVersion) {
    SqlTransaction transaction(pConnection, SqlTransaction::Kind::SchemaChange);
    pConnection.Execute("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY,"
                        " applied_at BIGINT NOT NULL)");
    const SqlRows rows = pConnection.Execute("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    std::int64_t version = std::stoll(rows.at(0).at(0).value_or("0"));
    if (version > LatestVersion()) {
        throw SqlError("the store's schema (version " + std::to_string(version) +
                       ") is newer than this server knows (" + std::to_string(LatestVersion()) + ")");
    }
    for (; version < std::min(pVersion, LatestVersion()); ++version) {
        for (const auto& statement : kSteps[static_cast<std::size_t>(version)]) pConnection.Execute(statement);
        pConnection.Execute("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                            {version + 1, static_cast<std::int64_t>(std::time(nullptr))});
    }
    transaction.Commit();
    return version;
}
