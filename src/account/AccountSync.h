#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/KidBase.h"
#include "account/KidData.h"
#include "account/Task.h"
#include "account/messages/DecodeJSON.h"
#include "account/messages/EncodeJSON.h"

// Between the messages and the account: what a chain carries of the account
// and the stores, and how the server's answers are applied to it.
class AccountSync {
public:
    // What a chain's answer asks of the next step.
    struct ChainOutcome {
        // Every sub-request of a kid came back 200.
        bool allStored = true;
        // A 409 was merged: the kid goes out again on its new base.
        bool sendAgain = false;
        // A 401: the session is no longer known to the server.
        bool sessionRefused = false;
        // The first failing status, 0 when none.
        int failedStatus = 0;
    };

    // The message form of a kid, and back (an answer's kid comes with both flags
    // at STATE_NONE and its picture's file name).
    static KidMessage MessageOf(const KidData& pKid);
    static std::shared_ptr<KidData> KidOf(const KidMessage& pMessage);

    // The chain content of the account and the stores now; pTask remembers
    // each kid it carries and how many stored reports ride along.
    // States are copied (sharing their records): the chain may be built off
    // the main thread.
    static EncodeJSON::ChainContent ChainContentNow(RequestChainType pType, Task& pTask);

    // An enter answer: keeps the anonymous data for a later attachment, then
    // starts the session.
    static void ApplyEnter(const DecodeJSON::EnterAnswer& pAnswer);

    // A fetch answer's kids, decoded (on the worker) into account kids, with
    // what the server said of each beside them.
    struct RemoteKid {
        std::shared_ptr<KidData> kid;
        std::string revision;
        std::vector<std::string> history;
        std::vector<std::string> deleted;
        // Only the id and revision came: the device is current on this kid.
        bool unchanged = false;
        bool active = true;
    };
    struct DecodedFetch {
        std::optional<std::string> email;
        bool hasKids = false;
        std::vector<std::shared_ptr<KidData>> kids;
        std::vector<RemoteKid> remote;
    };
    static DecodedFetch Decode(const DecodeJSON::FetchAnswer& pAnswer);
    static RemoteKid RemoteOf(const KidMessage& pMessage);
    // Merges the server's kids into the account, three ways against each kid's
    // base (see KidMerge): nothing the device changed is lost, what changed on
    // the server is taken, and each kid's base becomes the server's kid. A kid
    // the answer says was deleted elsewhere is gone here too, but for what the
    // device added since its base, which goes back as a new kid; a kid agreed on
    // that the answer does not name at all (a server put back from an older
    // copy) goes back to it whole under its id. Returns whether the answer had
    // a kid list.
    static bool ApplyFetch(const DecodedFetch& pFetch, const Task* pCarried);

    // What one chain's answer says of each kid it carried (the i-th result
    // belongs to the i-th sub-request): a stored change becomes the kid's base,
    // a 409 is merged and left pending, a 404 makes the kid new again, any other
    // failure leaves the kid pending and replaces nothing. A carried change the
    // server took is done (flags back to STATE_NONE) unless the kid changed since.
    static ChainOutcome ApplyChainResults(const Task& pTask, const std::vector<DecodeJSON::ChainResult>& pResults);

    // The kid the fetch answer selects: the server kid matching the local
    // current kid by id, then by first name; else the first server kid.
    static std::shared_ptr<KidData> ChooseCurrentKid(const std::shared_ptr<KidData>& pLocalCurrent,
                                                     const std::vector<std::shared_ptr<KidData>>& pServerKids);

    // The kids the device is current on (id, base revision), for a fetch's "known".
    static std::vector<std::pair<std::string, std::string>> KnownRevisions();
    // A pending kid the server may already have under another base (a creation,
    // or a kid with an id but no base): a fetch must merge it first.
    static bool NeedsFetchFirst();

private:
    // What tells whether a kid changed since it went out: the fingerprint of
    // its file form, its records taken by identity (the task's copy keeps the
    // sent ones alive). A record put back with the same text counts as a
    // change: the kid goes out once more, nothing is lost.
    static std::uint64_t FormOf(const KidData& pKid);
    static bool IsPending(const KidData& pKid);
    static bool CarriedUnchanged(const KidData& pKid, const Task& pTask);
    // Merges one server kid into the local one.
    static void MergeKid(KidData& pLocal, const RemoteKid& pRemote);
    // A kid the server no longer has: gone, or new again with what was added since the base.
    // pDeletion: what the server said of the kid's deletion (revision, deleted digests).
    static bool ForgetOrRecreate(const std::shared_ptr<KidData>& pKid, bool pRestored, const RemoteKid* pDeletion);
    // A kid whose deletion the device had agreed on, listed again by a server
    // put back from an older copy: taken only to be deleted again (what was
    // added to it since goes back as a new kid). Returns whether it was.
    static bool DeletesAgain(const RemoteKid& pRemote);
    // A server kid new here that has the name of a kid here (the same kid to
    // the server, made twice over a store put back from an older copy) leaves
    // out what this device deleted from the latter; whether it left any.
    static bool LeaveWhatKidsOfThatNameDeleted(KidData& pNew);
    // The kid's base becomes pAgreed at pRevision; pAlsoAfter: what the next
    // stored change must tell the server it came after (none once told);
    // pServerDeleted: the server's deleted digests, when its answer gave them.
    static void AgreeOn(const KidData& pKid, const std::string& pRevision, std::vector<std::string> pHistory,
                        const KidState& pAgreed, std::vector<std::string> pAlsoAfter = {},
                        const std::vector<std::string>* pServerDeleted = nullptr);
    static std::shared_ptr<KidData> LocalMatch(const RemoteKid& pRemote);
    // The kid's base changes at once; its file is written after the next save
    // of the account file, off the main thread.
    static void SaveBase(const std::string& pKidId, KidBase pBase);
    static void RemoveBase(const std::string& pKidId);
    // Another kid of the account with pKid's id.
    static std::shared_ptr<KidData> TwinOf(const std::shared_ptr<KidData>& pKid);
    // pFrom's drawings that pInto lacks join pInto, which goes out again.
    static void JoinInto(KidData& pInto, const KidData& pFrom);
};
