#pragma once

#include <string>
#include <unordered_set>
#include <vector>

class KidBase;

// The three-way merge of a kid's list of drawing records: the base (what the
// device last agreed on with the server), the device's list and the server's.
// A record is its content, so an edit is a delete plus an add.
//  - added or deleted on the device: stays added or deleted;
//  - added or deleted on the server: taken;
//  - edited on both: both new versions are kept, never neither.
// When the server's list does not descend from the base (a server restored from
// an older copy), nothing is deleted on its word, and a record the device
// deleted (a tombstone of the base) is not taken back from it.
// A record deleted here (a tombstone of the base) that the server's list brings
// back is not taken: it comes from a device that never heard of the deletion.
// A record the server's copies deleted (pRemoteDeleted, digests) and that the
// device has not added again since its base is deleted here too, whatever the
// lineage but an older server.
// A record the device kept through such a merge (the base records it) that the
// server's copies deleted since is deleted here too, whatever the lineage.
// When the server's list is known to be older than the base (its revision is
// one the base came after), the device's list stands as it is.
// Order: the server's new records first, then the device's list in its order.
class KidMerge {
public:
    // How the server's list stands to the base.
    enum class Lineage { Descends, Older, Unknown };

    static std::vector<std::string> Merge(const std::vector<std::string>& pBase, const std::vector<std::string>& pLocal,
                                          const std::vector<std::string>& pRemote, Lineage pLineage,
                                          const KidBase* pTombstones,
                                          const std::unordered_set<std::string>& pRemoteDeleted = {});
};
