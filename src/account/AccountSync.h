#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/KidData.h"
#include "account/Task.h"
#include "account/messages/DecodeJSON.h"
#include "account/messages/EncodeJSON.h"

// Between the messages and the account: what a chain carries of the account
// and the stores, and how the server's answers are applied to it.
class AccountSync {
public:
    // The message form of a kid, and back (an answer's kid comes with both flags
    // at STATE_NONE and its picture's file name).
    static KidMessage MessageOf(const KidData& pKid);
    static std::shared_ptr<KidData> KidOf(const KidMessage& pMessage);

    // The chain content of the account and the stores now; pTask remembers
    // each kid it carries and how many stored reports ride along.
    static EncodeJSON::ChainContent ChainContentNow(RequestChainType pType, Task& pTask);

    // An enter answer: keeps the anonymous data for a later attachment, then
    // starts the session.
    static void ApplyEnter(const DecodeJSON::EnterAnswer& pAnswer);

    // A fetch answer's kids, decoded (on the worker) into account kids.
    struct DecodedFetch {
        std::optional<std::string> email;
        bool hasKids = false;
        std::vector<std::shared_ptr<KidData>> kids;
    };
    static DecodedFetch Decode(const DecodeJSON::FetchAnswer& pAnswer);
    // Applies it on the main thread. A list with unsent local changes that
    // pCarried did not take to the server is not replaced, so that no change is
    // lost; the next chain carries them. Returns whether the list was applied.
    static bool ApplyFetch(const DecodedFetch& pFetch, const Task* pCarried);

    // After a successful chain: every kid counts as accepted, except a kid
    // changed since the chain carried it and a kid with changes it did not carry.
    // A carried change the server took is done: its update flag goes back to
    // STATE_NONE (a creation once the server's list names the kid's id; a
    // deletion stays flagged until the server's list drops the kid), so that a
    // restart does not send the old state again over what another device sent.
    static void MarkChainAccepted(const Task& pTask, const std::vector<DecodedFetch>& pFetches);

    // The kid the fetch answer selects: the server kid matching the local
    // current kid by id, then by first name; else the first server kid.
    static std::shared_ptr<KidData> ChooseCurrentKid(const std::shared_ptr<KidData>& pLocalCurrent,
                                                     const std::vector<std::shared_ptr<KidData>>& pServerKids);

private:
    static void Settle(KidData& pKid, const std::vector<DecodedFetch>& pFetches);
    static std::optional<std::string> ServerIdOf(const KidData& pKid, const std::vector<DecodedFetch>& pFetches);
    static std::string Snapshot(const KidData& pKid);
    static bool IsPending(const KidData& pKid);
    static bool CarriedUnchanged(const KidData& pKid, const Task& pTask);
};
