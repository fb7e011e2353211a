#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SqlConnection;

// The statements of the shared pictures on one connection, inside the
// caller's transaction. A link is found by its page key alone; the account
// only ever lists and withdraws its own.
class SharedPictureStore {
public:
    struct Link {
        std::string pageKey;
        std::string imageKey;
        std::int64_t createdAt = 0;
        // When it was made, in milliseconds, and later than the account's
        // link before: the order of the account's list.
        std::int64_t createdMilliseconds = 0;
        std::int64_t expiresAt = 0;
    };

    explicit SharedPictureStore(SqlConnection& pConnection);

    // pJpeg in Base64.
    void Insert(const Link& pLink, const std::string& pAccountId, const std::string& pJpeg);
    // The account's links still alive at pNow, the newest first.
    std::vector<Link> LinksOf(const std::string& pAccountId, std::int64_t pNow);
    std::int64_t CountOf(const std::string& pAccountId, std::int64_t pNow);
    // The latest creation time in milliseconds among the account's links (0 for none).
    std::int64_t LastMadeOf(const std::string& pAccountId);
    // The link of a page key while it lives.
    std::optional<Link> Find(const std::string& pPageKey, std::int64_t pNow);
    // The picture (Base64) of a living link, found by both its keys.
    std::optional<std::string> Picture(const std::string& pPageKey, const std::string& pImageKey, std::int64_t pNow);
    // False when the account holds no such link.
    bool Withdraw(const std::string& pAccountId, const std::string& pPageKey);
    // Deletes the links expired at pNow; how many went.
    std::int64_t DeleteExpired(std::int64_t pNow);

private:
    SqlConnection& connection;
};
