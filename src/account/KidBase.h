#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "account/RecordList.h"

// What a device last agreed on with the server for one kid: the kid's revision
// then and its records, and the records deleted since (so that a server
// restored from an older copy cannot bring them back). Kept in a side file of
// its own per kid, next to "DataFile.xml", whose form stays as it is.
class KidBase {
public:
    static constexpr const char* XmlRoot = "KidBase";
    // Deleted records remembered, newest last; older ones are forgotten.
    static constexpr std::size_t kMaxTombstones = 4096;

    std::string revision;
    // The server's revisions before it, newest first: a server answering one of
    // them is older than this base (restored from a backup).
    std::vector<std::string> lstHistory;
    std::vector<std::string> LibertyList;
    std::vector<std::string> TutoList;
    // Digests (RecordDigest) of records deleted since they were agreed.
    std::vector<std::string> lstTombstones;
    // Revisions agreed on here before a merge with a server copy that did not
    // follow them (a store put back from an older backup), newest first: the
    // next stored change tells the server that it came after them too.
    std::vector<std::string> lstAlsoAfter;
    // Digests of records agreed on before, kept here through a merge with a
    // server copy that had lost them (put back from an older backup), and not
    // agreed on again since: having them is no new add of this device.
    std::vector<std::string> lstKeptFromBefore;
    // Digests of the records the server's copies had deleted, as it said at the
    // last merge: when the kid is deleted they join the tombstones, so that a
    // copy from before those deletions is not taken for drawings made since.
    std::vector<std::string> lstServerDeleted;
    // The kid was deleted, stored at revision: a server copy that lists it again
    // without following that revision (put back from an older backup) is older
    // than the deletion, which goes out again. The lists and tombstones stay as
    // they were, to tell what the deleted kid had.
    bool kidDeleted = false;
    // Of a deleted kid: its folded name (NameFold::Key), so that a kid of that
    // name that comes later leaves out what was deleted from this one. Empty in
    // bases kept before it was.
    std::string nameKey;

    static constexpr std::size_t kMaxHistory = 256;

    bool IsTombstone(const std::string& pRecord) const;
    bool WasKeptFromBefore(const std::string& pRecord) const;
    bool HadRevision(const std::string& pRevision) const;
    void AddTombstone(const std::string& pRecord);
    void AddTombstoneDigest(const std::string& pDigest);
    static std::string RecordDigest(const std::string& pRecord);

    // The base of the kid with this server id; none when never agreed (or the
    // file does not read, which is logged: the merge then loses nothing, it only
    // takes no deletion).
    static std::shared_ptr<KidBase> Load(const std::string& pKidId);
    // The same base to read only, kept from the last read or save of this run
    // while its file stays as it was then: a save's chain asks for revisions
    // without reading every record again.
    static std::shared_ptr<const KidBase> Peek(const std::string& pKidId);
    static bool Save(const std::string& pKidId, const KidBase& pBase);
    static void Remove(const std::string& pKidId);
    // The same in two steps: the base counts at once for Peek and Load, and the
    // returned write (none for an id that cannot name a file) puts it in its
    // file when run, on any thread, after the account file it agrees with.
    static std::function<bool()> SaveLater(const std::string& pKidId, KidBase pBase);
    static std::function<bool()> RemoveLater(const std::string& pKidId);
    // The base that keeps what remains of a kid whose deletion the server stored
    // at pRevision (empty when the server did not say; such a deletion is not
    // sent again), built on the kid's current base, with the
    // digests of what the server's copies had deleted of it and, when the server
    // gave it, the kid's drawings as they were deleted (else the base's stand).
    static KidBase WithKidDeletion(const std::string& pKidId, const std::string& pRevision,
                                  const std::vector<std::string>& pServerDeleted = {},
                                  const RecordList* pLiberty = nullptr,
                                  const RecordList* pTuto = nullptr);
    // The digests deleted from the deleted kids of this name whose bases keep it.
    static std::vector<std::string> DeletedFromKidsNamed(const std::string& pName);
    // The key under which a kid made again (its server kid deleted elsewhere)
    // keeps, until its creation is agreed on, the drawings it had deleted: the
    // server may join the creation to a kid of that name that still has them.
    static std::string KeyOfRemade(const std::string& pName);
    // None for an id that cannot name a file (the server's ids are URL-safe).
    static std::optional<std::filesystem::path> PathOf(const std::string& pKidId);

    void WriteXml(pugi::xml_node pElement) const;
    static std::shared_ptr<KidBase> ReadXml(pugi::xml_node pElement);
};
