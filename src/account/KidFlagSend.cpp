/*
 * Converts the send flag to and from its stored name through one table; renaming an entry leaves
 * values saved under the old name unparsed.
 */
#include "account/KidFlagSend.h"

#include "account/EnumNames.h"

namespace {
constexpr EnumNames<KidFlagSend, 3> kNames{{{
    {KidFlagSend::STATE_NONE, "STATE_NONE"},
    {KidFlagSend::STATE_SEND, "STATE_SEND"},
    {KidFlagSend::STATE_RECEIVE, "STATE_RECEIVE"},
}}};
}  // namespace

std::string ToString(KidFlagSend pFlag) { return kNames.NameOf(pFlag); }

std::optional<KidFlagSend> ParseKidFlagSend(std::string_view pName) { return kNames.Parse(pName); }
