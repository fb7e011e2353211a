/*
 * Reads and writes the rows of shared_pictures, turning them into Link values. Times come from the
 * caller, and one rule holds throughout: a link lives while expires_at is greater than the given
 * time. Reads for visitors and lists apply it in their WHERE clause, so an expired row stays
 * hidden even before DeleteExpired removes it.
 */
#include "SharedPictureStore.h"

#include "SqlConnection.h"

namespace {

// NULL reads as 0; text that is no number makes stoll throw.
std::int64_t Number(const std::optional<std::string>& pValue) { return pValue ? std::stoll(*pValue) : 0; }

// Goes by position: both SELECTs that feed it must keep these five columns in the order of Link's
// fields.
SharedPictureStore::Link LinkOf(const SqlRow& pRow) {
    return {pRow[0].value_or(""), pRow[1].value_or(""), Number(pRow[2]), Number(pRow[3]), Number(pRow[4])};
}

}  // namespace

SharedPictureStore::SharedPictureStore(SqlConnection& pConnection) : connection(pConnection) {}

void SharedPictureStore::Insert(const Link& pLink, const std::string& pAccountId, const std::string& pJpeg) {
    connection.Execute(
        "INSERT INTO shared_pictures (page_key, image_key, account_id, jpeg, created_at, created_ms, expires_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7)",
        {pLink.pageKey, pLink.imageKey, pAccountId, pJpeg, pLink.createdAt, pLink.createdMilliseconds, pLink.expiresAt});
}

std::vector<SharedPictureStore::Link> SharedPictureStore::LinksOf(const std::string& pAccountId, std::int64_t pNow) {
    const SqlRows rows = connection.Execute(
        "SELECT page_key, image_key, created_at, created_ms, expires_at FROM shared_pictures"
        " WHERE account_id = $1 AND expires_at > $2 ORDER BY created_ms DESC, page_key",
        {pAccountId, pNow});
    std::vector<Link> links;
    links.reserve(rows.size());
    for (const auto& row : rows) links.push_back(LinkOf(row));
    return links;
}

std::int64_t SharedPictureStore::CountOf(const std::string& pAccountId, std::int64_t pNow) {
    const SqlRows rows = connection.Execute(
        "SELECT COUNT(*) FROM shared_pictures WHERE account_id = $1 AND expires_at > $2", {pAccountId, pNow});
    // An aggregate without GROUP BY returns one row even when nothing matches, so front() has a
    // row to read.
    return Number(rows.front()[0]);
}

// Expired rows not yet swept count too, as no time is compared. For an account without rows the 0
// lets Create use the clock's value unchanged.
std::int64_t SharedPictureStore::LastMadeOf(const std::string& pAccountId) {
    const SqlRows rows = connection.Execute(
        "SELECT COALESCE(MAX(created_ms), 0) FROM shared_pictures WHERE account_id = $1", {pAccountId});
    return Number(rows.front()[0]);
}

std::optional<SharedPictureStore::Link> SharedPictureStore::Find(const std::string& pPageKey, std::int64_t pNow) {
    const SqlRows rows = connection.Execute(
        "SELECT page_key, image_key, created_at, created_ms, expires_at FROM shared_pictures"
        " WHERE page_key = $1 AND expires_at > $2",
        {pPageKey, pNow});
    if (rows.empty()) return std::nullopt;
    return LinkOf(rows.front());
}

std::optional<std::string> SharedPictureStore::Picture(const std::string& pPageKey, const std::string& pImageKey,
                                                       std::int64_t pNow) {
    const SqlRows rows = connection.Execute(
        "SELECT jpeg FROM shared_pictures WHERE page_key = $1 AND image_key = $2 AND expires_at > $3",
        {pPageKey, pImageKey, pNow});
    if (rows.empty()) return std::nullopt;
    return rows.front()[0];
}

// RETURNING sends back each deleted row, so an empty result means that nothing matched both the
// account and the key.
bool SharedPictureStore::Withdraw(const std::string& pAccountId, const std::string& pPageKey) {
    return !connection
                .Execute("DELETE FROM shared_pictures WHERE account_id = $1 AND page_key = $2 RETURNING page_key",
                         {pAccountId, pPageKey})
                .empty();
}

// The exact opposite of the living test: a link expiring at 1000 is still found at 999, and at
// 1000 it is both hidden and deletable.
std::int64_t SharedPictureStore::DeleteExpired(std::int64_t pNow) {
    return static_cast<std::int64_t>(
        connection.Execute("DELETE FROM shared_pictures WHERE expires_at <= $1 RETURNING page_key", {pNow}).size());
}
