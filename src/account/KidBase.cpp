/*
 * Keeps one base per kid id in an XML file of its own, with a map of known bases in front of the
 * files. SaveLater and RemoveLater enter their change in the map at once, as pending and under a
 * new generation, and return a function that does the file work later. Peek answers from a pending
 * entry first, then from an entry whose file is unchanged, and otherwise reads the file. When a
 * write ends, its generation decides whether it may still settle the entry. One mutex guards the
 * map and the counter, and it is released while files are parsed, written or deleted.
 */
#include "account/KidBase.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>

#include "account/ConstantPath.h"
#include "account/FileManager.h"
#include "account/NameFold.h"
#include "account/XmlForm.h"
#include "account/messages/KidLineage.h"
#include "engine/Log.h"

bool KidBase::IsTombstone(const std::string& pRecord) const {
    // The list holds digests, not records, so the record is digested before the search.
    const std::string digest = RecordDigest(pRecord);
    return std::find(lstTombstones.begin(), lstTombstones.end(), digest) != lstTombstones.end();
}

bool KidBase::WasKeptFromBefore(const std::string& pRecord) const {
    // Spares the digest when there is nothing to compare it with.
    if (lstKeptFromBefore.empty()) return false;
    const std::string digest = RecordDigest(pRecord);
    return std::find(lstKeptFromBefore.begin(), lstKeptFromBefore.end(), digest) != lstKeptFromBefore.end();
}

bool KidBase::HadRevision(const std::string& pRevision) const {
    // Looks only at the earlier revisions, not at the current one; an empty revision is never
    // found.
    return !pRevision.empty() && std::find(lstHistory.begin(), lstHistory.end(), pRevision) != lstHistory.end();
}

void KidBase::AddTombstone(const std::string& pRecord) { AddTombstoneDigest(RecordDigest(pRecord)); }

void KidBase::AddTombstoneDigest(const std::string& pDigest) {
    // A digest already listed keeps its place and does not become newer by being added again.
    if (std::find(lstTombstones.begin(), lstTombstones.end(), pDigest) != lstTombstones.end()) return;
    lstTombstones.push_back(pDigest);
    // New digests go to the back, so the front one is the oldest and makes room.
    if (lstTombstones.size() > kMaxTombstones) lstTombstones.erase(lstTombstones.begin());
}

std::string KidBase::RecordDigest(const std::string& pRecord) { return KidLineage::RecordDigest(pRecord); }

// Names that NameFold::Key folds to the same key give the same result here.
std::string KidBase::KeyOfRemade(const std::string& pName) { return "remade-" + RecordDigest(NameFold::Key(pName)); }

std::optional<std::filesystem::path> KidBase::PathOf(const std::string& pKidId) {
    // The id becomes part of a file name, so only 1 to 64 ASCII letters, digits, "-" and "_" pass.
    // "kid-7" gives KidBase-kid-7.xml; "a/b" or "..", which could lead to another folder, gives
    // none.
    if (pKidId.empty() || pKidId.size() > 64) return std::nullopt;
    const bool safe = std::all_of(pKidId.begin(), pKidId.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
    if (!safe) return std::nullopt;
    return ConstantPath::InDataFolder("/KidBase-" + pKidId + ".xml");
}

namespace {

// The bases read or saved in this run, by file, with the file's size and time
// then: a file changed since (by another process, or by hand) is read again.
// A base whose write is still to come (SaveLater, RemoveLater) is the one
// that counts until its write is done.
struct KnownBase {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    // Null in a pending entry stands for a removal that is still to come.
    std::shared_ptr<const KidBase> base;
    bool pending = false;
    // Of the last change, so that an older write that ends late changes nothing.
    std::uint64_t generation = 0;
};

// A static inside a function is built at its first use, so the order in which source files are
// initialized does not matter. The same holds for the map and the counter below.
std::mutex& KnownMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::filesystem::path, KnownBase>& Known() {
    static std::map<std::filesystem::path, KnownBase> known;
    return known;
}

// One counter for all files, never set back: an entry that is erased and made again cannot receive
// a number that an older write still carries.
std::uint64_t& LastGeneration() {
    static std::uint64_t generation = 0;
    return generation;
}

// The file's size and time; none when it is not there.
std::optional<KnownBase> Stamp(const std::filesystem::path& pPath) {
    std::error_code error;
    KnownBase stamp;
    stamp.size = std::filesystem::file_size(pPath, error);
    if (error) return std::nullopt;
    stamp.time = std::filesystem::last_write_time(pPath, error);
    if (error) return std::nullopt;
    return stamp;
}

// Under KnownMutex: the file as it is now holds pBase (none: there is no base).
void Remember(const std::filesystem::path& pPath, std::shared_ptr<const KidBase> pBase, std::uint64_t pGeneration) {
    auto stamp = pBase ? Stamp(pPath) : std::nullopt;
    // Without a base or a file there is nothing to vouch for, and the next Peek looks at the disk
    // again.
    if (!stamp) {
        Known().erase(pPath);
        return;
    }
    stamp->base = std::move(pBase);
    stamp->generation = pGeneration;
    // The fresh entry replaces the old one whole, which also clears its pending mark.
    Known()[pPath] = std::move(*stamp);
}

// Under KnownMutex: pBase counts from now on, before its file is written.
std::uint64_t RememberPending(const std::filesystem::path& pPath, std::shared_ptr<const KidBase> pBase) {
    // Makes the entry if there is none. The size and time of an existing one stay as they were,
    // which does no harm because Peek does not compare them while the entry is pending.
    KnownBase& known = Known()[pPath];
    known.base = std::move(pBase);
    known.pending = true;
    known.generation = ++LastGeneration();
    return known.generation;
}

// If a save was given generation 5 and a removal then 6, the save finds 6 when it ends and gets
// false. An entry that is gone gives false too.
bool IsCurrent(const std::filesystem::path& pPath, std::uint64_t pGeneration) {
    const auto known = Known().find(pPath);
    return known != Known().end() && known->second.generation == pGeneration;
}

}  // namespace

// Returns the shared base itself, which is const because the map and other callers may hold the
// same one; null means that no base is known.
std::shared_ptr<const KidBase> KidBase::Peek(const std::string& pKidId) {
    const auto path = PathOf(pKidId);
    if (!path) return nullptr;
    {
        std::lock_guard lock(KnownMutex());
        const auto known = Known().find(*path);
        // Comes before any look at the file, which still has the older content. For a removal this
        // returns null although the file may still be there.
        if (known != Known().end() && known->second.pending) return known->second.base;
        const auto stamp = Stamp(*path);
        if (!stamp) {
            // The file has gone since it was remembered, so the entry goes as well.
            if (known != Known().end()) Known().erase(known);
            return nullptr;
        }
        if (known != Known().end() && known->second.size == stamp->size && known->second.time == stamp->time) {
            return known->second.base;
        }
    }
    if (!FileManager::FileExists(*path)) return nullptr;
    FileManager::ReadStatus status = FileManager::ReadStatus::Ok;
    std::shared_ptr<const KidBase> base = FileManager::DeserializeData<KidBase>(*path, &status);
    // A failed read is not remembered, so the next call tries the file again.
    if (!base) {
        Log::Warning("KidBase: the base of a kid does not read; its next merge takes no deletion");
        return nullptr;
    }
    std::lock_guard lock(KnownMutex());
    // Unless a save came in the meantime.
    const auto known = Known().find(*path);
    // The lock was free during the read, so a SaveLater or RemoveLater may have come in; its entry
    // is newer than what was just parsed.
    if (known != Known().end() && known->second.pending) return known->second.base;
    Remember(*path, base, ++LastGeneration());
    return base;
}

std::shared_ptr<KidBase> KidBase::Load(const std::string& pKidId) {
    const auto known = Peek(pKidId);
    // A copy the caller may change; nothing of it counts for others until it is handed to Save or
    // SaveLater.
    return known ? std::make_shared<KidBase>(*known) : nullptr;
}

bool KidBase::Save(const std::string& pKidId, const KidBase& pBase) {
    // Both halves in one go on the caller's thread. False means that the id cannot name a file or
    // that the write failed.
    const auto write = SaveLater(pKidId, pBase);
    if (!write) return false;
    return write();
}

void KidBase::Remove(const std::string& pKidId) {
    // An id that cannot name a file gives an empty function, and there is nothing to delete.
    if (const auto remove = RemoveLater(pKidId)) remove();
}

// The new base counts as soon as this returns, but the file changes only when the returned
// function runs. Until then the entry stays pending and Peek keeps answering from memory. The
// result is empty for an id that PathOf refuses, so it has to be tested before it is called.
std::function<bool()> KidBase::SaveLater(const std::string& pKidId, KidBase pBase) {
    const auto path = PathOf(pKidId);
    if (!path) {
        Log::Warning("KidBase: a kid id that cannot name a file; its base is not kept");
        return nullptr;
    }
    // One const object shared by the map and the returned function, so the function can run later,
    // on another thread too, without needing anything of the caller's.
    auto base = std::make_shared<const KidBase>(std::move(pBase));
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(KnownMutex());
        generation = RememberPending(*path, base);
    }
    return [path = *path, base, generation] {
        // Written without the lock, so that a Peek on another thread does not wait for the disk.
        const bool saved = FileManager::SerializeData(*base, path);
        std::lock_guard lock(KnownMutex());
        // A later save or removal is still to be written: it counts, not this one.
        if (IsCurrent(path, generation)) {
            // Remember ends the pending state with the file's new size and time. After a failure
            // the entry simply stays pending, and that is what keeps Peek on the base in memory
            // instead of the older file.
            if (saved) {
                Remember(path, base, generation);
            } else {
                // Kept in memory for this run; the file keeps the older base.
                Log::Warning("KidBase: the base of a kid could not be written; it is kept for this run");
            }
        }
        // Tells whether this write reached the file, even when a later change already counts in
        // its place.
        return saved;
    };
}

std::function<bool()> KidBase::RemoveLater(const std::string& pKidId) {
    const auto path = PathOf(pKidId);
    if (!path) return nullptr;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(KnownMutex());
        // From here on Peek reports no base for this kid, before the file is deleted.
        generation = RememberPending(*path, nullptr);
    }
    return [path = *path, generation] {
        // Straight through the file system: the write may run as the app ends.
        std::error_code error;
        // A file that is not there is no error for remove, so the result is true in that case as
        // well.
        std::filesystem::remove(path, error);
        const bool removed = !error;
        if (error) Log::Warning("KidBase: the base of a kid that is gone could not be deleted: " + error.message());
        std::lock_guard lock(KnownMutex());
        if (IsCurrent(path, generation)) Known().erase(path);
        return removed;
    };
}

// Only builds the changed base, from a copy of the known one or from an empty one; neither the map
// nor the file changes until the caller saves it. A null list pointer leaves that list as it was.
KidBase KidBase::WithKidDeletion(const std::string& pKidId, const std::string& pRevision,
                                 const std::vector<std::string>& pServerDeleted, const RecordList* pLiberty,
                                 const RecordList* pTuto) {
    const auto old = Peek(pKidId);
    KidBase base = old ? *old : KidBase();
    // Going from "r4" to "r5" puts "r4" at the front of the history. A repeated call with "r5"
    // adds nothing, so the same deletion can be applied twice without a double entry.
    if (base.revision != pRevision && !base.revision.empty()) {
        base.lstHistory.insert(base.lstHistory.begin(), base.revision);
        // The newest stands first, so cutting the end drops the oldest revisions.
        if (base.lstHistory.size() > kMaxHistory) base.lstHistory.resize(kMaxHistory);
    }
    base.revision = pRevision;
    base.lstAlsoAfter.clear();
    if (pLiberty) base.LibertyList = pLiberty->ToVector();
    if (pTuto) base.TutoList = pTuto->ToVector();
    // The digests noted earlier go in before the new ones, so when the list is full they are also
    // the first to drop out. Once they are tombstones, their own list is emptied.
    for (const auto& digest : base.lstServerDeleted) base.AddTombstoneDigest(digest);
    for (const auto& digest : pServerDeleted) base.AddTombstoneDigest(digest);
    base.lstServerDeleted.clear();
    // DeletedFromKidsNamed takes only bases that carry this mark.
    base.kidDeleted = true;
    return base;
}

// Gathers the tombstones of deleted kids whose stored name key equals the key of pName. Several
// such kids are simply joined, so a digest can occur more than once in the result.
std::vector<std::string> KidBase::DeletedFromKidsNamed(const std::string& pName) {
    std::vector<std::string> deleted;
    const std::string key = NameFold::Key(pName);
    const std::string prefix = "KidBase-";
    const std::string suffix = ".xml";
    // The parent of a path that ends in a slash is the folder itself: "/data/" gives "/data".
    const std::filesystem::path folder = ConstantPath::InDataFolder("/").parent_path();
    std::error_code error;
    // If the folder cannot be opened, error is set, the loop does not run, and the warning below
    // is logged.
    std::filesystem::directory_iterator entry(folder, error);
    // Read once per run and then kept (Peek): this runs only when a kid new to
    // the device comes from the server.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string file = entry->path().filename().string();
        // The name must be longer than the 8 characters of the prefix and the 4 of the suffix
        // together, so at least one is left for the id and the subtraction below cannot wrap. A
        // temporary file ending in ".xml.tmp" fails the suffix test.
        if (file.size() <= prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0 ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        // Cuts out the id: "KidBase-kid7.xml" has 16 characters, so 4 are taken from position 8,
        // "kid7". Peek checks it through PathOf, so a foreign file name just gives null, and a
        // pending change counts here as well.
        const auto base = Peek(file.substr(prefix.size(), file.size() - prefix.size() - suffix.size()));
        // A base without a name key matches no name, not even one whose own key is empty.
        if (!base || !base->kidDeleted || base->nameKey.empty() || base->nameKey != key) continue;
        deleted.insert(deleted.end(), base->lstTombstones.begin(), base->lstTombstones.end());
    }
    if (error) Log::Warning("KidBase: the data folder does not list: " + error.message());
    return deleted;
}

void KidBase::WriteXml(pugi::xml_node pElement) const {
    XmlForm::AddText(pElement, "revision", revision);
    XmlForm::AddStringList(pElement, "Drawings", LibertyList);
    XmlForm::AddStringList(pElement, "Tutorials", TutoList);
    XmlForm::AddStringList(pElement, "History", lstHistory);
    XmlForm::AddStringList(pElement, "Deleted", lstTombstones);
    XmlForm::AddStringList(pElement, "AlsoAfter", lstAlsoAfter);
    // From here on elements are written only when they hold something; a file without them leaves
    // those members at their defaults in ReadXml.
    if (!lstServerDeleted.empty()) XmlForm::AddStringList(pElement, "ServerDeleted", lstServerDeleted);
    if (!lstKeptFromBefore.empty()) XmlForm::AddStringList(pElement, "KeptFromBefore", lstKeptFromBefore);
    if (kidDeleted) XmlForm::AddBool(pElement, "KidDeleted", true);
    if (!nameKey.empty()) XmlForm::AddText(pElement, "NameKey", nameKey);
}

std::shared_ptr<KidBase> KidBase::ReadXml(pugi::xml_node pElement) {
    auto base = std::make_shared<KidBase>();
    // Goes by element name, so the order in the file does not matter, and a name not listed here
    // is passed over. A list marked nil is not read and its member stays as constructed.
    XmlForm::ForEachFirstChild(pElement, [&base](std::string_view pName, pugi::xml_node pChild) {
        if (pName == "revision") {
            base->revision = XmlForm::ReadString(pChild).value_or("");
        } else if (pName == "Drawings") {
            if (!XmlForm::IsNil(pChild)) base->LibertyList = XmlForm::ReadStringList(pChild);
        } else if (pName == "Tutorials") {
            if (!XmlForm::IsNil(pChild)) base->TutoList = XmlForm::ReadStringList(pChild);
        } else if (pName == "History") {
            if (!XmlForm::IsNil(pChild)) base->lstHistory = XmlForm::ReadStringList(pChild);
        } else if (pName == "Deleted") {
            if (!XmlForm::IsNil(pChild)) base->lstTombstones = XmlForm::ReadStringList(pChild);
        } else if (pName == "AlsoAfter") {
            if (!XmlForm::IsNil(pChild)) base->lstAlsoAfter = XmlForm::ReadStringList(pChild);
        } else if (pName == "KeptFromBefore") {
            if (!XmlForm::IsNil(pChild)) base->lstKeptFromBefore = XmlForm::ReadStringList(pChild);
        } else if (pName == "ServerDeleted") {
            if (!XmlForm::IsNil(pChild)) base->lstServerDeleted = XmlForm::ReadStringList(pChild);
        } else if (pName == "KidDeleted") {
            base->kidDeleted = XmlForm::ReadBool(pChild);
        } else if (pName == "NameKey") {
            base->nameKey = XmlForm::ReadString(pChild).value_or("");
        }
    });
    return base;
}
