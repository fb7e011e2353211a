#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What tells a kid's copies apart across devices and the server: the
// revisions a copy came after, newest first, and the digests of the drawing
// records deleted from it.
class KidLineage {
public:
    // A copy that follows two lines of revisions came after both: taken in turn
    // from each, once, at most pMax, so that the newest of both stay when the
    // list is cut.
    static std::vector<std::string> JoinHistories(const std::vector<std::string>& pFirst,
                                                  const std::vector<std::string>& pSecond, std::size_t pMax);

    // A short digest of a drawing record (FNV-1a, 64 bits, with the length):
    // stable across builds, platforms and the server.
    static std::string RecordDigest(const std::string& pRecord);

    // The records of pBefore that pAfter no longer has (as many copies as it lost).
    static std::vector<std::string> Removed(const std::vector<std::string>& pBefore,
                                            const std::vector<std::string>& pAfter);
};
