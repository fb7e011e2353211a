/*
 * Carries kid changes between the device and the server, and folds the server's answers back into
 * the account. ChainContentNow snapshots the pending kids into a Task, and ApplyChainResults later
 * pairs the results with those snapshots by position. ApplyFetch takes a decoded kid list and
 * merges, adopts, drops or recreates kids to fit it. Both rest on KidBase, the stored record of
 * what device and server last agreed on per kid, which AgreeOn replaces after an exchange. The kid
 * list is shared state: the entry points lock the account's mutex, while the helpers below them
 * take no lock and count on the caller's.
 */
#include "account/AccountSync.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <pugixml.hpp>

#include "account/AccountManager.h"
#include "account/AppSettings.h"
#include "account/CacheRequestManager.h"
#include "account/ConstantPath.h"
#include "account/FileManager.h"
#include "account/KidBase.h"
#include "account/KidMerge.h"
#include "account/NameFold.h"
#include "account/NonLoggedRequestManager.h"
#include "account/XmlForm.h"
#include "account/messages/KidLineage.h"
#include "engine/Log.h"
#include "engine/platform/PlatformServices.h"

// The message shares the kid's state object instead of copying it, so a caller that hands the
// message to another thread has to replace that pointer first, as ChainContentNow does.
KidMessage AccountSync::MessageOf(const KidData& pKid) {
    KidMessage message;
    message.id = pKid.id;
    message.firstName = pKid.firstname;
    message.gender = pKid.gender;
    message.pictureUrl = pKid.pictureUrl;
    message.pictureData = pKid.pictureData;
    message.state = pKid.state;
    message.flagUpdate = pKid.FlagUpdate();
    message.flagSend = pKid.flagSend;
    message.displayName = pKid.FirstName();
    return message;
}

// The flags of the message are not taken over: whoever adopts the kid sets them with MarkDone or
// MarkToSend. Revision, history and deletions travel beside the kid in RemoteKid.
std::shared_ptr<KidData> AccountSync::KidOf(const KidMessage& pMessage) {
    auto kid = std::make_shared<KidData>();
    kid->id = pMessage.id;
    kid->firstname = pMessage.firstName;
    kid->gender = pMessage.gender;
    kid->pictureUrl = pMessage.pictureUrl;
    if (pMessage.pictureUrl && !pMessage.pictureUrl->empty()) kid->pictureName = KidData::PictureNameOf(*pMessage.pictureUrl);
    if (pMessage.state) kid->state = pMessage.state;
    return kid;
}

// The fingerprint covers what WriteFile writes for a kid, so a field that WriteFile leaves out
// does not count as a change in CarriedUnchanged.
std::uint64_t AccountSync::FormOf(const KidData& pKid) {
    XmlFileWriter form = XmlFileWriter::IdentityFingerprinting();
    pKid.WriteFile(form, "Kid");
    return form.Fingerprint();
}

// Both flags count. A creation that was stored without an id in the answer keeps STATE_CREATE but
// has STATE_SEND, so it is not pending and does not go out a second time while it waits for its
// id.
bool AccountSync::IsPending(const KidData& pKid) {
    return pKid.flagSend == KidFlagSend::STATE_NONE && pKid.FlagUpdate() != KidFlagUpdate::STATE_NONE;
}

// Tells whether the kid still looks as it did when the chain was built. A change made while the
// chain was under way gives another fingerprint, and the kid must then stay pending. A kid the
// task did not carry counts as changed.
bool AccountSync::CarriedUnchanged(const KidData& pKid, const Task& pTask) {
    for (const Task::SentKid& sent : pTask.lstSentKids) {
        if (sent.kid.lock().get() == &pKid) return sent.sentForm == FormOf(pKid);
    }
    return false;
}

// Every kid goes into the content, but just the pending ones get an entry in lstSentKids. The
// order of those entries matters, since ApplyChainResults reads result i as the answer to entry i.
EncodeJSON::ChainContent AccountSync::ChainContentNow(RequestChainType pType, Task& pTask) {
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    EncodeJSON::ChainContent content;
    content.token = account.TokenAccount();
    for (const auto& kid : account.ListKids(true)) {
        if (!kid) continue;
        KidMessage message = MessageOf(*kid);
        // Only a pending kid's state goes out; the chain is built off the main
        // thread from a copy of it, while the screens go on changing the kid.
        message.state = nullptr;
        // A kid without a valid id has no base to look up. One whose base has no revision goes out
        // without revision and history, and is not listed as known either.
        const auto base = KidData::hasValidID(kid) ? KidBase::Peek(*kid->id) : nullptr;
        if (base && !base->revision.empty()) {
            message.revision = base->revision;
            // The base's own line too: a server put back from a copy without
            // the kid stores it again after all of it, so that a device on an
            // older base still sees the kid follow its own.
            message.history = KidLineage::JoinHistories(base->lstAlsoAfter, base->lstHistory, KidBase::kMaxHistory);
        }
        if (IsPending(*kid)) {
            // The copies share the records, which never change: no drawing is copied here.
            auto sent = kid->state ? std::make_shared<KidState>(*kid->state) : std::make_shared<KidState>();
            if (kid->state) message.state = sent;
            // The copy gets the detached state, so that the fingerprint below describes what goes
            // out and not what the live kid becomes later.
            auto copy = std::make_shared<KidData>(*kid);
            copy->state = sent;
            const std::uint64_t form = FormOf(*copy);
            // The flag is stored with the copy because the live kid's flag can change before the
            // answer arrives; ApplyChainResults decides by the sent flag whether the answer is
            // about a deletion.
            pTask.lstSentKids.push_back({kid, std::move(copy), form, std::move(sent), kid->FlagUpdate()});
        }
        content.kids.push_back(std::move(message));
        // A kid this chain stores on its base is current once stored: the
        // server moves it past the chain's own change and leaves it out.
        if (base && !base->revision.empty()) content.known.emplace_back(*kid->id, base->revision);
    }
    // A missing list gives no requests, and a request without a body is sent with an empty one.
    const auto storedOf = [](const std::shared_ptr<TaskList>& pList) {
        std::vector<EncodeJSON::StoredRequest> stored;
        if (!pList) return stored;
        for (const Task& task : pList->tasks) stored.push_back({task.typeRequest, task.url, task.json.value_or("")});
        return stored;
    };
    content.cachedRequests = storedOf(CacheRequestManager::Instance().GetCacheRequests());
    // The count belongs to this moment: requests cached after this point are not part of the chain
    // and not part of the count.
    pTask.cachedReportCount = content.cachedRequests.size();
    if (pType == RequestChainType::ChainAndNonLogged) {
        content.notLoggedInRequests = storedOf(NonLoggedRequestManager::Instance().GetNonLoggedInKidRequest());
        pTask.notLoggedInReportCount = content.notLoggedInRequests.size();
        if (const auto current = account.CurrentKid()) content.currentKidId = current->id;
    }
    return content;
}

// Switches the device to the account named in the answer, first setting aside a copy of the
// anonymous user's data where that applies.
void AccountSync::ApplyEnter(const DecodeJSON::EnterAnswer& pAnswer) {
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    const auto anonymousFile = ConstantPath::PATH_USER_DATA_NOT_LOGGED_IN();
    // An existing anonymous file is left alone, so a later login does not overwrite the drawings
    // set aside by an earlier one. A device already connected has no anonymous data to set aside.
    if (AppSettings::attachNonLoggedInKid && !account.IsConnected() && !FileManager::FileExists(anonymousFile)) {
        // Written first, so that the anonymous drawings survive the reset below.
        account.SaveUserData();
        if (const auto bytes = PlatformServices::Current().files->ReadAll(ConstantPath::PATH_USER_DATA())) {
            FileManager::WriteFileSafely(anonymousFile, *bytes);
        }
    }
    account.InitializeAccount(pAnswer.email, pAnswer.token);
}

AccountSync::RemoteKid AccountSync::RemoteOf(const KidMessage& pMessage) {
    RemoteKid remote;
    remote.kid = KidOf(pMessage);
    remote.revision = pMessage.revision.value_or("");
    remote.history = pMessage.history;
    remote.deleted = pMessage.deleted;
    remote.unchanged = pMessage.unchanged;
    remote.active = pMessage.active;
    return remote;
}

// Works on the answer alone and touches no account state, so it needs no lock.
AccountSync::DecodedFetch AccountSync::Decode(const DecodeJSON::FetchAnswer& pAnswer) {
    DecodedFetch decoded;
    decoded.email = pAnswer.email;
    decoded.hasKids = pAnswer.hasKids;
    for (const KidMessage& kid : pAnswer.kids) {
        decoded.remote.push_back(RemoteOf(kid));
        // Both lists hold the same KidData objects. The remote list keeps unchanged and inactive
        // kids too, because ApplyFetch needs them to tell a kid that is still there from one that
        // was deleted.
        if (!kid.unchanged && kid.active) decoded.kids.push_back(decoded.remote.back().kid);
    }
    return decoded;
}

// Matches by id or by folded name, and the first server kid that fits either way is taken. Without
// a local kid the first server kid is chosen, or null when there is none.
std::shared_ptr<KidData> AccountSync::ChooseCurrentKid(const std::shared_ptr<KidData>& pLocalCurrent,
                                                       const std::vector<std::shared_ptr<KidData>>& pServerKids) {
    if (!pLocalCurrent) return pServerKids.empty() ? nullptr : pServerKids.front();
    for (const auto& kid : pServerKids) {
        const bool sameId = KidData::hasValidID(kid) && KidData::hasValidID(pLocalCurrent) && *kid->id == *pLocalCurrent->id;
        const bool sameName = kid->firstname && pLocalCurrent->firstname && NameFold::Same(*kid->firstname, *pLocalCurrent->firstname);
        if (sameId || sameName) return kid;
    }
    // An empty server list does not take the current kid away.
    if (pServerKids.empty()) return pLocalCurrent;
    Log::Info("KID CURRENT NOT FOUND => SET DEFAULT KID");
    return pServerKids.front();
}

namespace {

// Tells whether the server's copy was built on top of what this device last agreed on. With no
// base, or a base without a revision, there is nothing to contradict, so the answer is yes.
bool Descends(const KidBase* pBase, const std::string& pRevision, const std::vector<std::string>& pHistory) {
    if (!pBase || pBase->revision.empty() || pBase->revision == pRevision) return true;
    return std::find(pHistory.begin(), pHistory.end(), pBase->revision) != pHistory.end();
}

// Take a base at revision C. A server copy at D with C in its history descends from it. A copy at
// B, which the base once had, is older, as after a server was put back. A copy at X, which the
// base never had, is unknown.
KidMerge::Lineage LineageOf(const KidBase* pBase, const std::string& pRevision, const std::vector<std::string>& pHistory) {
    if (Descends(pBase, pRevision, pHistory)) return KidMerge::Lineage::Descends;
    return pBase && pBase->HadRevision(pRevision) ? KidMerge::Lineage::Older : KidMerge::Lineage::Unknown;
}

// A record's hash in four independent lanes, so that a library of megabytes
// is hashed at memory speed on the main thread.
struct RecordHash {
    // Takes 32 bytes a round, one 8-byte word per lane. A record of 70 bytes takes two rounds and
    // leaves 6 bytes for the tail.
    std::size_t operator()(std::string_view pRecord) const noexcept {
        constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
        // The length seeds the first lane because the tail is padded with zeros: without it, a
        // record and the same record followed by a zero byte would hash alike.
        std::uint64_t lanes[4] = {pRecord.size(), 1, 2, 3};
        const char* at = pRecord.data();
        std::size_t left = pRecord.size();
        for (; left >= 32; left -= 32, at += 32) {
            std::uint64_t words[4];
            // Copied instead of read through a cast pointer, since a record's bytes need not be
            // aligned for 64-bit access.
            std::memcpy(words, at, sizeof words);
            for (int lane = 0; lane < 4; ++lane) {
                const std::uint64_t mixed = (lanes[lane] ^ words[lane]) * kMultiplier;
                lanes[lane] = mixed << 29 | mixed >> 35;
            }
        }
        std::uint64_t tail[4] = {};
        // At most 31 bytes are left after the loop, so they fit the 32-byte tail.
        std::memcpy(tail, at, left);
        std::uint64_t hash = 0;
        for (int lane = 0; lane < 4; ++lane) hash = (hash ^ lanes[lane] ^ tail[lane]) * kMultiplier;
        return static_cast<std::size_t>(hash ^ hash >> 31);
    }
};

// pFrom without the records of pWithout (as many copies as pWithout has).
template <class From, class Records>
std::vector<std::string> Without(const From& pFrom, const Records& pWithout) {
    if (pFrom.empty()) return {};
    // The keys are views into the records of pWithout, so counting does not copy them.
    std::unordered_map<std::string_view, std::size_t, RecordHash> left;
    for (const auto& record : pWithout) ++left[record];
    std::vector<std::string> kept;
    for (const auto& record : pFrom) {
        const auto found = left.find(record);
        if (found != left.end() && found->second > 0) {
            // Each match uses up one copy. With pFrom [a, a, b] and pWithout [a], the first a is
            // dropped and [a, b] is kept, in its old order.
            --found->second;
        } else {
            kept.push_back(record);
        }
    }
    return kept;
}

// Clears both halves of what IsPending tests, so the kid stays out of the next chain until it
// changes again.
void MarkDone(KidData& pKid) {
    pKid.SetFlagUpdate(KidFlagUpdate::STATE_NONE);
    pKid.flagSend = KidFlagSend::STATE_SEND;
}

// Pending again with a plain update (a creation that found its server kid becomes one).
void MarkToSend(KidData& pKid) {
    if (pKid.FlagUpdate() == KidFlagUpdate::STATE_CREATE) pKid.SetFlagUpdate(KidFlagUpdate::STATE_NONE);
    // A flag that already says more, such as STATE_UPDATE_WITH_AVATAR or STATE_DELETE, stays, so
    // the avatar or the deletion still goes out.
    if (pKid.FlagUpdate() == KidFlagUpdate::STATE_NONE) pKid.SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
    pKid.flagSend = KidFlagSend::STATE_NONE;
}

}  // namespace

// The write waits for the next save of the user data, so that the base on disk does not run ahead
// of the kids on disk. A base listing records the saved kid lacks would make them look deleted
// here. Callers therefore have to save the account afterwards, as ApplyFetch and ApplyChainResults
// do at their end.
void AccountSync::SaveBase(const std::string& pKidId, KidBase pBase) {
    if (auto write = KidBase::SaveLater(pKidId, std::move(pBase))) {
        AccountManager::Instance().WriteAfterNextSave([write = std::move(write)] { write(); });
    }
}

// Held back until the next account save for the same reason as in SaveBase.
void AccountSync::RemoveBase(const std::string& pKidId) {
    if (auto remove = KidBase::RemoveLater(pKidId)) {
        AccountManager::Instance().WriteAfterNextSave([remove = std::move(remove)] { remove(); });
    }
}

// Replaces the kid's base with what the server is now known to hold. pAgreed is the server's
// state, not the merged one, so records found just on this device still show as a difference.
// pKid.state must already hold the result of any merge, because records missing from it are read
// as deleted here. A null pServerDeleted means the server said nothing about deletions.
void AccountSync::AgreeOn(const KidData& pKid, const std::string& pRevision, std::vector<std::string> pHistory,
                          const KidState& pAgreed, std::vector<std::string> pAlsoAfter,
                          const std::vector<std::string>* pServerDeleted) {
    if (!KidData::hasValidID(&pKid)) return;
    std::shared_ptr<const KidBase> old = KidBase::Peek(*pKid.id);
    if (!old) {
        // A kid made again: its first base keeps what it had deleted.
        const std::string remade = KidBase::KeyOfRemade(pKid.firstname.value_or(""));
        if (auto kept = KidBase::Load(remade)) {
            // Without a revision, the kept base lends its tombstones but does not enter the new
            // kid's history as an ancestor.
            kept->revision.clear();
            old = std::move(kept);
            RemoveBase(remade);
        }
    }
    KidBase base;
    base.revision = pRevision;
    // A stored change answers no history: it follows the old base.
    if (pHistory.empty() && old && !old->revision.empty() && old->revision != pRevision) {
        // With an old base at B whose history is [A], a change stored as C gets the history [B,
        // A].
        pHistory = old->lstHistory;
        pHistory.insert(pHistory.begin(), old->revision);
    }
    // The newest revisions stand in front, so cutting the end drops the oldest.
    if (pHistory.size() > KidBase::kMaxHistory) pHistory.resize(KidBase::kMaxHistory);
    base.lstHistory = std::move(pHistory);
    base.lstAlsoAfter = std::move(pAlsoAfter);
    base.LibertyList = pAgreed.LibertyList;
    base.TutoList = pAgreed.TutoList;
    if (pServerDeleted) {
        base.lstServerDeleted = *pServerDeleted;
    } else if (old) {
        base.lstServerDeleted = old->lstServerDeleted;
    }
    if (old) {
        base.lstTombstones = old->lstTombstones;
        // What was agreed before, is no longer and is gone here too is deleted: it
        // must not come back. What the device still has was lost by the server
        // (a store put back from an older copy), not deleted.
        const KidState none;
        const KidState& local = pKid.state ? *pKid.state : none;
        // Say the old base had [a, b, c], the server now agrees on [a] and the device holds [a,
        // c]. The inner step leaves [b, c], the outer one [b], so b gets a tombstone and c is left
        // to the step below.
        for (const auto& record : Without(Without(old->LibertyList, pAgreed.LibertyList), local.LibertyList)) {
            base.AddTombstone(record);
        }
        for (const auto& record : Without(Without(old->TutoList, pAgreed.TutoList), local.TutoList)) {
            base.AddTombstone(record);
        }
        // What was agreed before (or kept so), is no longer, and is still here
        // was kept through a merge with a server that lost it.
        const auto keep = [&](const std::vector<std::string>& pBefore, const std::vector<std::string>& pAgreedNow,
                              const std::vector<std::string>& pHere) {
            // Continuing that example, c is here, not agreed on now, but was before, so its digest
            // is noted as kept. A drawing made here since the last agreement was neither agreed on
            // nor kept before, and is passed over as simply new.
            for (const auto& record : Without(pHere, pAgreedNow)) {
                const bool before = std::find(pBefore.begin(), pBefore.end(), record) != pBefore.end() ||
                                    old->WasKeptFromBefore(record);
                const std::string digest = KidBase::RecordDigest(record);
                if (before && std::find(base.lstKeptFromBefore.begin(), base.lstKeptFromBefore.end(), digest) ==
                                  base.lstKeptFromBefore.end()) {
                    base.lstKeptFromBefore.push_back(digest);
                }
            }
        };
        keep(old->LibertyList, pAgreed.LibertyList, local.LibertyList);
        keep(old->TutoList, pAgreed.TutoList, local.TutoList);
        // Kept so, and gone here since: deleted here, it must not come back either.
        std::unordered_set<std::string> present;
        // The kept records are known just by digest, so everything here and everything agreed on
        // is turned into digests to compare. Being on either side is enough to escape the
        // tombstone.
        for (const auto* records : {&local.LibertyList, &local.TutoList, &pAgreed.LibertyList, &pAgreed.TutoList}) {
            for (const auto& record : *records) present.insert(KidBase::RecordDigest(record));
        }
        for (const auto& digest : old->lstKeptFromBefore) {
            if (!present.count(digest)) base.AddTombstoneDigest(digest);
        }
    }
    SaveBase(*pKid.id, std::move(base));
}

// Three-way merge of a server copy into the local kid, with the base as the common ancestor. It
// leaves the kid with the merged state, a new base at the server's revision, and flags that say
// whether the result still has to go out.
void AccountSync::MergeKid(KidData& pLocal, const RemoteKid& pRemote) {
    const KidData& remote = *pRemote.kid;
    const bool remade = !KidData::hasValidID(&pLocal);
    // The id is taken over first, because the base is looked up by it.
    if (remade) pLocal.id = remote.id;
    std::shared_ptr<const KidBase> base = KidBase::Peek(*pLocal.id);
    // A kid made here again meets its server kid: what it had deleted stays deleted.
    if (remade && !base) {
        if (auto kept = KidBase::Load(KidBase::KeyOfRemade(pLocal.firstname.value_or("")))) {
            kept->revision.clear();
            base = std::move(kept);
        }
    }
    const KidMerge::Lineage lineage = LineageOf(base.get(), pRemote.revision, pRemote.history);
    if (lineage != KidMerge::Lineage::Descends) {
        Log::Warning("AccountSync: the server's copy of a kid does not follow this device's; nothing is deleted on its word");
    }
    if (!pLocal.state) pLocal.state = std::make_shared<KidState>();
    const auto remoteState = remote.state ? remote.state : std::make_shared<KidState>();
    const std::vector<std::string> empty;
    // Built in a copy, since the kid's own lists are still needed as input to the merges.
    KidState merged = *pLocal.state;
    const std::unordered_set<std::string> remoteDeleted(pRemote.deleted.begin(), pRemote.deleted.end());
    merged.LibertyList = KidMerge::Merge(base ? base->LibertyList : empty, pLocal.state->LibertyList,
                                         remoteState->LibertyList, lineage, base.get(), remoteDeleted);
    merged.TutoList = KidMerge::Merge(base ? base->TutoList : empty, pLocal.state->TutoList, remoteState->TutoList,
                                      lineage, base.get(), remoteDeleted);
    // Profile fields: the later change wins.
    const bool remoteLater = pLocal.state->lastUpdate < remoteState->lastUpdate;
    // On equal times the device's fields stand. Raising lastUpdate along with the fields keeps the
    // same server copy from winning again on the next merge.
    if (remoteLater) {
        pLocal.firstname = remote.firstname;
        pLocal.gender = remote.gender;
        merged.lastUpdate = remoteState->lastUpdate;
    }
    // A picture still held as data on this device is not replaced by the server's address.
    if (remote.pictureUrl && !remote.pictureUrl->empty() && !pLocal.pictureData) {
        pLocal.pictureUrl = remote.pictureUrl;
        pLocal.pictureName = remote.pictureName;
    }
    // The larger total is taken and not the sum, since both sides can include the same earlier
    // time: 120 here and 90 there give 120, not 210.
    merged.totalTime = std::max(merged.totalTime, remoteState->totalTime);
    // When the merge yields just what the server already has, there is nothing to send. This has
    // to be tested before the merged state is moved into the kid.
    const bool same = merged.LibertyList == remoteState->LibertyList && merged.TutoList == remoteState->TutoList &&
                      pLocal.firstname == remote.firstname;
    // Read before the flags below change.
    const bool wasPending = IsPending(pLocal);
    *pLocal.state = std::move(merged);
    // The merged copy follows both the server's line and the one agreed on here
    // before: a device that agreed on the latter can then take the merge's deletions.
    std::vector<std::string> history = pRemote.history;
    std::vector<std::string> alsoAfter = base ? base->lstAlsoAfter : std::vector<std::string>();
    if (lineage != KidMerge::Lineage::Descends && base && !base->revision.empty()) {
        // The base's own revision goes in front of its history: a base at C with [B, A] gives the
        // line [C, B, A].
        std::vector<std::string> before = base->lstHistory;
        before.insert(before.begin(), base->revision);
        alsoAfter = KidLineage::JoinHistories(before, alsoAfter, KidBase::kMaxHistory);
        history = KidLineage::JoinHistories(pRemote.history, alsoAfter, KidBase::kMaxHistory);
    }
    // Comes after the merged state is in place, because AgreeOn compares that state with the
    // server's to find deletions.
    AgreeOn(pLocal, pRemote.revision, std::move(history), *remoteState, std::move(alsoAfter), &pRemote.deleted);
    // A deletion asked for here outlives the merge: the flag stays, and the kid goes out again on
    // the revision just agreed on.
    if (pLocal.FlagUpdate() == KidFlagUpdate::STATE_DELETE) return;
    // The comparison above does not look at pictures, so an avatar still waiting to go out keeps
    // the kid pending even when the lists match.
    if (same && !(wasPending && pLocal.FlagUpdate() == KidFlagUpdate::STATE_UPDATE_WITH_AVATAR)) {
        MarkDone(pLocal);
    } else {
        MarkToSend(pLocal);
    }
}

// Deals with a kid that the server does not have. True tells the caller to take it off the list;
// false means it was turned into a creation and must stay. pRestored says the server lost the kid,
// otherwise it was deleted, with pDeletion describing the deletion if the server did. The kid
// needs a valid id.
bool AccountSync::ForgetOrRecreate(const std::shared_ptr<KidData>& pKid, bool pRestored, const RemoteKid* pDeletion) {
    // Read before the base is removed or replaced below, as the decisions further down still
    // depend on the old one.
    const auto base = KidBase::Peek(*pKid->id);
    if (pRestored) {
        RemoveBase(*pKid->id);
    } else {
        const KidState* gone = pDeletion && pDeletion->kid->state ? pDeletion->kid->state.get() : nullptr;
        KidBase deleted = KidBase::WithKidDeletion(*pKid->id, pDeletion ? pDeletion->revision : std::string(),
                                                   pDeletion ? pDeletion->deleted : std::vector<std::string>(),
                                                   gone ? &gone->LibertyList : nullptr,
                                                   gone ? &gone->TutoList : nullptr);
        deleted.nameKey = NameFold::Key(pKid->firstname.value_or(""));
        SaveBase(*pKid->id, std::move(deleted));
    }
    // Both sides wanted it gone.
    if (pKid->FlagUpdate() == KidFlagUpdate::STATE_DELETE) return true;
    // Everything here had been agreed on, so the deletion loses nothing. Without a base that
    // cannot be known, and the kid goes back instead.
    if (!pRestored && base && !IsPending(*pKid)) return true;
    // What the device has that the server never got goes back as a new kid;
    // what it deleted since its base stays deleted in a kid of that name.
    if (base && !pRestored && pKid->state) {
        KidBase remade;
        remade.lstTombstones = base->lstTombstones;
        // With a base of [a, b] and [b, c] on the device, a was deleted here and gets a tombstone.
        // Further down b is dropped, as it went with the deleted kid, and the new kid starts with
        // [c].
        for (const auto& record : Without(base->LibertyList, pKid->state->LibertyList)) remade.AddTombstone(record);
        for (const auto& record : Without(base->TutoList, pKid->state->TutoList)) remade.AddTombstone(record);
        // Kept under the kid's name, because the id is about to go and the new one is not known
        // yet. AgreeOn or MergeKid picks it up once the kid has an id again.
        if (!remade.lstTombstones.empty()) SaveBase(KidBase::KeyOfRemade(pKid->firstname.value_or("")), std::move(remade));
        pKid->state->LibertyList = Without(pKid->state->LibertyList, base->LibertyList);
        pKid->state->TutoList = Without(pKid->state->TutoList, base->TutoList);
    }
    Log::Info("AccountSync: a kid the server no longer has goes back to it as a new kid");
    // Without an id the kid counts as one made here, and LocalMatch can find its server
    // counterpart by name.
    pKid->id.reset();
    pKid->SetFlagUpdate(KidFlagUpdate::STATE_NONE);
    pKid->SetFlagUpdate(KidFlagUpdate::STATE_CREATE);
    return false;
}

// Handles an active server kid that this device knows as deleted. True means the kid was added
// back to the account as a pending deletion, and the caller must not merge it as well.
bool AccountSync::DeletesAgain(const RemoteKid& pRemote) {
    AccountManager& account = AccountManager::Instance();
    if (!KidData::hasValidID(pRemote.kid)) return false;
    for (const auto& kid : account.ListKids(true)) {
        // A kid still present here is left to the ordinary merge.
        if (KidData::hasValidID(kid) && kid->id == pRemote.kid->id) return false;
    }
    const auto deletion = KidBase::Peek(*pRemote.kid->id);
    // If the server's copy descends from the deletion, it came after it, and the kid is treated as
    // an ordinary one. The stored deletion goes out again just when the copy does not follow it.
    if (!deletion || !deletion->kidDeleted || deletion->revision.empty() ||
        Descends(deletion.get(), pRemote.revision, pRemote.history)) {
        return false;
    }
    Log::Warning("AccountSync: the server lists a kid again whose deletion it had stored; the deletion goes out again");
    const auto kid = pRemote.kid;
    const KidState none;
    const KidState& remoteState = kid->state ? *kid->state : none;
    // What the server's copy has and the deleted kid had not came from a device
    // that never heard of the deletion: it goes back as a new kid of that name.
    const auto addedSince = [&deletion](const std::vector<std::string>& pRecords, const std::vector<std::string>& pDeleted) {
        std::vector<std::string> added;
        for (const auto& record : Without(pRecords, pDeleted)) {
            // A record the kid had lost even before it was deleted is no addition either.
            if (!deletion->IsTombstone(record)) added.push_back(record);
        }
        return added;
    };
    auto rest = std::make_shared<KidState>(remoteState);
    rest->LibertyList = addedSince(remoteState.LibertyList, deletion->LibertyList);
    rest->TutoList = addedSince(remoteState.TutoList, deletion->TutoList);
    // Puts the base on the server's present revision, so that the deletion goes out against the
    // copy the server now lists.
    AgreeOn(*kid, pRemote.revision, pRemote.history, remoteState, {}, &pRemote.deleted);
    kid->SetFlagUpdate(KidFlagUpdate::STATE_DELETE);
    kid->flagSend = KidFlagSend::STATE_NONE;
    account.user->kids.push_back(kid);
    // Nothing was added, so the deletion alone is enough.
    if (rest->LibertyList.empty() && rest->TutoList.empty()) return true;
    auto again = std::make_shared<KidData>();
    again->firstname = kid->firstname;
    again->gender = kid->gender;
    again->state = std::move(rest);
    again->SetFlagUpdate(KidFlagUpdate::STATE_CREATE);
    account.user->kids.push_back(again);
    return true;
}

// Finds another entry with the same id, so it makes sense just after pKid has been given its id.
std::shared_ptr<KidData> AccountSync::TwinOf(const std::shared_ptr<KidData>& pKid) {
    for (const auto& kid : AccountManager::Instance().ListKids(true)) {
        if (kid && kid != pKid && KidData::hasValidID(kid) && kid->id == pKid->id) return kid;
    }
    return nullptr;
}

// Moves the drawings of pFrom into pInto, after which the caller drops pFrom from the list. A
// pFrom without a state changes nothing.
void AccountSync::JoinInto(KidData& pInto, const KidData& pFrom) {
    if (!pFrom.state) return;
    if (!pInto.state) pInto.state = std::make_shared<KidState>();
    // pFrom made again here: what it had deleted leaves the kid it joins.
    const std::string remadeKey = KidBase::KeyOfRemade(pFrom.firstname.value_or(""));
    // The kept deletions are used up here: they apply to pInto and the entry is removed, so that a
    // later kid of that name does not meet them again.
    if (const auto remade = KidBase::Peek(remadeKey)) {
        RemoveBase(remadeKey);
        const auto deleted = [&remade](const std::string& pRecord) { return remade->IsTombstone(pRecord); };
        pInto.state->LibertyList.RemoveIf(deleted);
        pInto.state->TutoList.RemoveIf(deleted);
    }
    const std::vector<std::string> none;
    // The base is empty because these two entries had no common agreed state to compare with.
    pInto.state->LibertyList = KidMerge::Merge(none, pInto.state->LibertyList, pFrom.state->LibertyList,
                                               KidMerge::Lineage::Descends, nullptr);
    pInto.state->TutoList = KidMerge::Merge(none, pInto.state->TutoList, pFrom.state->TutoList,
                                            KidMerge::Lineage::Descends, nullptr);
    if (pInto.FlagUpdate() != KidFlagUpdate::STATE_DELETE) MarkToSend(pInto);
}

std::shared_ptr<KidData> AccountSync::LocalMatch(const RemoteKid& pRemote) {
    AccountManager& account = AccountManager::Instance();
    const auto kids = account.ListKids(true);
    // Ids are tried over the whole list before any name, so that a new kid of the same name does
    // not take the place of the real match.
    for (const auto& kid : kids) {
        if (kid && KidData::hasValidID(kid) && kid->id == pRemote.kid->id) return kid;
    }
    // A kid made here whose creation the server took (or made on another device
    // under the same name) is the same kid.
    const std::string key = NameFold::Key(pRemote.kid->firstname.value_or(""));
    for (const auto& kid : kids) {
        // Just kids without a valid id match by name; two kids with different ids may share a name
        // and stay apart. A missing name is compared as an empty one.
        if (kid && !KidData::hasValidID(kid) && NameFold::Key(kid->firstname.value_or("")) == key) return kid;
    }
    return nullptr;
}

// Takes out of a newly adopted kid the records that this device deleted from other kids of that
// name. True means something was removed, so the server's copy now has more than this one and the
// kid must be sent.
bool AccountSync::LeaveWhatKidsOfThatNameDeleted(KidData& pNew) {
    if (!pNew.state) return false;
    std::unordered_set<std::string> deleted;
    for (const auto& kid : AccountManager::Instance().ListKids(true)) {
        if (!kid || kid.get() == &pNew || !KidData::hasValidID(kid)) continue;
        if (!NameFold::Same(kid->firstname.value_or(""), pNew.firstname.value_or(""))) continue;
        if (const auto base = KidBase::Peek(*kid->id)) deleted.insert(base->lstTombstones.begin(), base->lstTombstones.end());
    }
    // Also those of the deleted kids of that name.
    for (auto& digest : KidBase::DeletedFromKidsNamed(pNew.firstname.value_or(""))) deleted.insert(std::move(digest));
    if (deleted.empty()) return false;
    // Records are just removed from here on, so comparing the total before and after shows whether
    // any went.
    const std::size_t before = pNew.state->LibertyList.size() + pNew.state->TutoList.size();
    const auto left = [&deleted](const std::string& pRecord) { return deleted.count(KidBase::RecordDigest(pRecord)) > 0; };
    pNew.state->LibertyList.RemoveIf(left);
    pNew.state->TutoList.RemoveIf(left);
    return pNew.state->LibertyList.size() + pNew.state->TutoList.size() != before;
}

// Works in two passes: the first goes through the server's kids and collects their local
// counterparts in seen, the second decides about local kids that were not listed. False means that
// nothing was applied, for want of a kid list or of a user.
bool AccountSync::ApplyFetch(const DecodedFetch& pFetch, const Task*) {
    if (!pFetch.hasKids) return false;
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    if (!account.user) return false;
    account.forceUserUpdate = false;
    if (pFetch.email) account.user->email = pFetch.email;

    std::vector<std::shared_ptr<KidData>> seen;
    // The pointers lead into pFetch.remote, which outlives this call's use of them.
    std::vector<std::pair<std::shared_ptr<KidData>, const RemoteKid*>> deletedElsewhere;
    for (const RemoteKid& remote : pFetch.remote) {
        if (!remote.active) {
            // A deletion is just noted here. The second pass acts on it, so that the kid list is
            // not thinned out while it is being matched.
            for (const auto& kid : account.ListKids(true)) {
                if (KidData::hasValidID(kid) && kid->id == remote.kid->id) deletedElsewhere.emplace_back(kid, &remote);
            }
            continue;
        }
        // Asked before looking for a local match, since a kid deleted here would otherwise find
        // none and be adopted as new.
        if (!remote.unchanged && DeletesAgain(remote)) {
            seen.push_back(remote.kid);
            continue;
        }
        auto local = LocalMatch(remote);
        // The server sent no new content for it, so there is nothing to merge, but it has to count
        // as listed or the second pass would take it for a missing kid.
        if (remote.unchanged) {
            if (local) seen.push_back(local);
            continue;
        }
        if (!local) {
            // The decoded object itself becomes the local kid. Its base is the full server state,
            // recorded before records are taken out, so that their removal shows as a change to
            // send.
            local = remote.kid;
            MarkDone(*local);
            AgreeOn(*local, remote.revision, remote.history, local->state ? *local->state : KidState(), {}, &remote.deleted);
            if (LeaveWhatKidsOfThatNameDeleted(*local)) MarkToSend(*local);
            account.user->kids.push_back(local);
        } else {
            MergeKid(*local, remote);
        }
        seen.push_back(local);
    }
    std::vector<std::shared_ptr<KidData>> left;
    for (const auto& kid : account.user->kids) {
        if (!kid) continue;
        const bool inAnswer = std::find(seen.begin(), seen.end(), kid) != seen.end();
        // A kid without a valid id cannot be missing from the answer: it is a creation the server
        // has yet to confirm, and it stays.
        if (inAnswer || !KidData::hasValidID(kid)) {
            left.push_back(kid);
            continue;
        }
        const auto base = KidBase::Peek(*kid->id);
        const auto deletion = std::find_if(deletedElsewhere.begin(), deletedElsewhere.end(),
                                           [&kid](const auto& pDeleted) { return pDeleted.first == kid; });
        const bool deleted = deletion != deletedElsewhere.end();
        if (!deleted && base && !base->revision.empty()) {
            // Agreed on, neither listed nor deleted: the server was put back
            // from a copy older than the kid, which goes back to it whole.
            Log::Warning("AccountSync: the server has no trace of a kid agreed on with it; the kid goes back to it");
            MarkToSend(*kid);
            left.push_back(kid);
            continue;
        }
        // Three cases get here: a deletion the server listed; a kid without any base, treated as
        // lost by the server; and a kid whose base has no revision, treated as deleted without
        // details.
        if (!ForgetOrRecreate(kid, !deleted && !base, deleted ? deletion->second : nullptr)) left.push_back(kid);
    }
    account.user->kids = std::move(left);
    const auto current = account.user->currentKid;
    // The current kid has to be a member of the list. It is chosen again after the list is
    // replaced, since the old one may have been dropped.
    if (!current || std::find(account.user->kids.begin(), account.user->kids.end(), current) == account.user->kids.end()) {
        account.user->currentKid = nullptr;
        account.SetCurrentKidFirstNonDelete();
    }
    account.SaveUserDataInBackground();
    return true;
}

// Results come in the order of the chain: first one for each entry of lstSentKids, then those of
// the stored reports. Each kid is handled on its own, so one refusal does not hold back the
// others.
AccountSync::ChainOutcome AccountSync::ApplyChainResults(const Task& pTask,
                                                         const std::vector<DecodeJSON::ChainResult>& pResults) {
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    ChainOutcome outcome;
    for (std::size_t i = 0; i < pTask.lstSentKids.size(); ++i) {
        const Task::SentKid& sent = pTask.lstSentKids[i];
        // A chain that broke off gives fewer results than kids; a kid without a result gets status
        // 0 and counts as not stored.
        const int status = i < pResults.size() ? pResults[i].status : 0;
        if (status != 200) {
            outcome.allStored = false;
            if (!outcome.failedStatus) outcome.failedStatus = status;
        }
        if (status == 401) outcome.sessionRefused = true;
        const auto kid = sent.kid.lock();
        // The kid or the user may be gone by the time the answer arrives. The status above still
        // counts, but there is nothing left to update.
        if (!kid || !account.user) continue;
        const auto& answered = i < pResults.size() ? pResults[i].kid : std::nullopt;
        if (status == 200 && !(answered && answered->id && !answered->id->empty())) {
            // A server that answers without the kid's id and revision: the change is
            // stored; a creation learns its id from the fetch.
            if (sent.sentFlag == KidFlagUpdate::STATE_DELETE) continue;
            if (!KidData::hasValidID(kid)) {
                // Marked as sent while keeping STATE_CREATE, so that it does not go out twice;
                // LocalMatch pairs it with its server kid by name on the next fetch. If it changed
                // meanwhile it stays pending, and NeedsFetchFirst asks for that fetch.
                if (IsPending(*kid) && CarriedUnchanged(*kid, pTask)) kid->flagSend = KidFlagSend::STATE_SEND;
                continue;
            }
            // The agreement is on the state that went out, not on the live one, because the server
            // has not seen anything changed since.
            AgreeOn(*kid, "", {}, *sent.sentState);
            if (IsPending(*kid) && CarriedUnchanged(*kid, pTask)) MarkDone(*kid);
        } else if (status == 200) {
            if (sent.sentFlag == KidFlagUpdate::STATE_DELETE) {
                // What the kid had when deleted, and the records its last change took away.
                AgreeOn(*kid, answered->revision.value_or(""), {}, *sent.sentState);
                KidBase deleted = KidBase::WithKidDeletion(*answered->id, answered->revision.value_or(""));
                deleted.nameKey = NameFold::Key(kid->firstname.value_or(""));
                SaveBase(*answered->id, std::move(deleted));
                std::erase(account.user->kids, kid);
                continue;
            }
            // Compared before the kid learns its id, which it went out without.
            const bool unchangedSince = IsPending(*kid) && CarriedUnchanged(*kid, pTask);
            if (!KidData::hasValidID(kid)) {
                kid->id = answered->id;
                // The server took the creation as a kid this device already has
                // (same name): one kid here too, with the drawings of both.
                if (const auto twin = TwinOf(kid)) {
                    // The twin keeps its place and its base, the new entry leaves the list, and
                    // the joined result has to go out, hence another chain.
                    JoinInto(*twin, *kid);
                    std::erase(account.user->kids, kid);
                    outcome.sendAgain = true;
                    continue;
                }
            }
            AgreeOn(*kid, answered->revision.value_or(""), {}, *sent.sentState);
            if (unchangedSince) MarkDone(*kid);
            // Still a creation here means that the kid changed while it was under way. It has an
            // id now, so the remaining change goes out as an update and does not create a second
            // kid.
            if (kid->FlagUpdate() == KidFlagUpdate::STATE_CREATE) MarkToSend(*kid);
        } else if (status == 409 && answered) {
            // The server refused the change because its own copy had moved on, and answered with
            // that copy. Once merged or forgotten here, the outcome asks for another chain to
            // carry what is left.
            RemoteKid remote = RemoteOf(*answered);
            if (!remote.active) {
                if (ForgetOrRecreate(kid, false, &remote)) std::erase(account.user->kids, kid);
            } else {
                MergeKid(*kid, remote);
            }
            outcome.sendAgain = true;
        } else if (status == 404 && KidData::hasValidID(kid)) {
            // A kid deleted elsewhere answers 409; one the server has no trace of
            // comes from a store put back without it, so it goes back whole.
            if (ForgetOrRecreate(kid, true, nullptr)) std::erase(account.user->kids, kid);
            outcome.sendAgain = true;
        }
    }
    // Kids may have been erased above, so the current one is checked against the list again.
    if (account.user && account.user->currentKid &&
        std::find(account.user->kids.begin(), account.user->kids.end(), account.user->currentKid) == account.user->kids.end()) {
        account.user->currentKid = nullptr;
        account.SetCurrentKidFirstNonDelete();
    }
    // These results belong to the stored reports. They can reveal a refused session or a failure,
    // but allStored speaks of kids alone and is left as it is.
    for (std::size_t i = pTask.lstSentKids.size(); i < pResults.size(); ++i) {
        if (pResults[i].status == 401) outcome.sessionRefused = true;
        if (pResults[i].status != 200 && !outcome.failedStatus) outcome.failedStatus = pResults[i].status;
    }
    account.SaveUserDataInBackground();
    return outcome;
}

// Pairs of kid id and agreed revision. A kid without a base or with an empty revision is left out,
// since there is no revision to name for it.
std::vector<std::pair<std::string, std::string>> AccountSync::KnownRevisions() {
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    std::vector<std::pair<std::string, std::string>> known;
    for (const auto& kid : account.ListKids(true)) {
        if (!KidData::hasValidID(kid)) continue;
        const auto base = KidBase::Peek(*kid->id);
        if (base && !base->revision.empty()) known.emplace_back(*kid->id, base->revision);
    }
    return known;
}

// A pending change to a kid without an id or a base has nothing agreed on to build upon, so the
// server's list is needed first: a creation may turn out to exist there under the same name.
// Pending deletions do not ask for a fetch.
bool AccountSync::NeedsFetchFirst() {
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    for (const auto& kid : account.ListKids(true)) {
        if (!kid || !IsPending(*kid) || kid->FlagUpdate() == KidFlagUpdate::STATE_DELETE) continue;
        if (!KidData::hasValidID(kid) || !KidBase::Peek(*kid->id)) return true;
    }
    return false;
}
