/*
 * Interleaves revision lists, hashes drawing records and subtracts one record list from another,
 * in functions that share no state and depend on nothing but their arguments.
 */
#include "account/messages/KidLineage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

std::vector<std::string> KidLineage::JoinHistories(const std::vector<std::string>& pFirst,
                                                   const std::vector<std::string>& pSecond, std::size_t pMax) {
    std::vector<std::string> joined;
    // Empty revisions, repeats and whatever comes past pMax are dropped here: c, b, a and d, b
    // give c, d, b, a, or c, d, b when pMax is 3.
    const auto take = [&](const std::string& pRevision) {
        if (joined.size() < pMax && !pRevision.empty() &&
            std::find(joined.begin(), joined.end(), pRevision) == joined.end()) {
            joined.push_back(pRevision);
        }
    };
    for (std::size_t i = 0; i < std::max(pFirst.size(), pSecond.size()); ++i) {
        if (i < pFirst.size()) take(pFirst[i]);
        if (i < pSecond.size()) take(pSecond[i]);
    }
    return joined;
}

std::string KidLineage::RecordDigest(const std::string& pRecord) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : pRecord) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[40];
    // 16 hex digits, a dash, up to 20 digits of length and the final zero take 38 characters, so
    // 40 are enough.
    std::snprintf(text, sizeof text, "%016llx-%zu", static_cast<unsigned long long>(hash), pRecord.size());
    return text;
}

std::vector<std::string> KidLineage::Removed(const std::vector<std::string>& pBefore,
                                             const std::vector<std::string>& pAfter) {
    std::unordered_map<std::string, int> left;
    for (const auto& record : pAfter) ++left[record];
    std::vector<std::string> removed;
    for (const auto& record : pBefore) {
        // A record absent from pAfter gets a zero entry here. Before a, a, b and after a: the
        // first a uses up the count, so a and b are returned.
        int& count = left[record];
        if (count > 0) {
            --count;
        } else {
            removed.push_back(record);
        }
    }
    return removed;
}
