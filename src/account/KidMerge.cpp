#include "account/KidMerge.h"

#include <algorithm>
#include <unordered_map>

#include "account/KidBase.h"

namespace {

std::unordered_map<std::string, int> Counts(const std::vector<std::string>& pRecords) {
    std::unordered_map<std::string, int> counts;
    for (const auto& record : pRecords) ++counts[record];
    return counts;
}

int CountIn(const std::unordered_map<std::string, int>& pCounts, const std::string& pRecord) {
    const auto found = pCounts.find(pRecord);
    return found == pCounts.end() ? 0 : found->second;
}

// How many copies of a record the merge keeps.
// pKeptFromBefore: the device kept the record through a merge with a server
// that had lost it (an older copy put back), so having it is no new add here.
int Kept(int pBase, int pLocal, int pRemote, KidMerge::Lineage pLineage, bool pTombstone, bool pRemoteDeleted,
         bool pKeptFromBefore) {
    if (pLineage == KidMerge::Lineage::Older) return pLocal;
    if (pLineage == KidMerge::Lineage::Unknown) {
        if (pLocal < pBase) return pLocal;
        if (pLocal == 0 && (pTombstone || pKeptFromBefore)) return 0;
        if (pRemoteDeleted && (pLocal <= pBase || pKeptFromBefore)) return std::min(pLocal, pRemote);
        return std::max(pLocal, pRemote);
    }
    // Kept through a restore, deleted since on the server's line: the deletion
    // came after what the device kept.
    if (pKeptFromBefore && pRemoteDeleted && pBase == 0 && pRemote == 0) return 0;
    // Kept through a restore and gone here since: deleted here.
    if (pKeptFromBefore && pLocal == 0 && pBase == 0) return 0;
    // A record deleted here that the server's copy brings back came from a
    // device that never heard of the deletion (a server put back from an older
    // copy lost it): it stays deleted.
    if (pLocal == 0 && pBase == 0 && pTombstone) return 0;
    if (pLocal == pBase) return pRemote;
    if (pRemote == pBase) return pLocal;
    // Changed on both sides: the same change once; opposite changes keep the record.
    if (pLocal < pBase && pRemote < pBase) return std::min(pLocal, pRemote);
    return std::max(pLocal, pRemote);
}

}  // namespace

std::vector<std::string> KidMerge::Merge(const std::vector<std::string>& pBase, const std::vector<std::string>& pLocal,
                                         const std::vector<std::string>& pRemote, Lineage pLineage,
                                         const KidBase* pTombstones,
                                         const std::unordered_set<std::string>& pRemoteDeleted) {
    const auto base = Counts(pBase);
    const auto local = Counts(pLocal);
    const auto remote = Counts(pRemote);
    std::unordered_map<std::string, int> left;
    const auto decide = [&](const std::string& pRecord) {
        if (left.count(pRecord)) return;
        const bool tombstone = pTombstones && pTombstones->IsTombstone(pRecord);
        const bool remoteDeleted = !pRemoteDeleted.empty() && pLineage != Lineage::Older &&
                                   pRemoteDeleted.count(KidBase::RecordDigest(pRecord)) > 0;
        const bool keptFromBefore = pTombstones && pTombstones->WasKeptFromBefore(pRecord);
        left[pRecord] = Kept(CountIn(base, pRecord), CountIn(local, pRecord), CountIn(remote, pRecord), pLineage,
                             tombstone, remoteDeleted, keptFromBefore);
    };
    for (const auto& record : pLocal) decide(record);
    for (const auto& record : pRemote) decide(record);

    // The device's copies first in its order, then what only the server adds goes before them.
    std::vector<std::string> kept;
    for (const auto& record : pLocal) {
        int& count = left[record];
        if (count > 0) {
            kept.push_back(record);
            --count;
        }
    }
    std::vector<std::string> merged;
    for (const auto& record : pRemote) {
        int& count = left[record];
        if (count > 0) {
            merged.push_back(record);
            --count;
        }
    }
    merged.insert(merged.end(), kept.begin(), kept.end());
    return merged;
}
