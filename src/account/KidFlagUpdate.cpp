/*
 * Converts the pending change to and from its stored name through one table shared by both
 * directions, so a new enum member needs its own entry there.
 */
#include "account/KidFlagUpdate.h"

#include "account/EnumNames.h"

namespace {
constexpr EnumNames<KidFlagUpdate, 5> kNames{{{
    {KidFlagUpdate::STATE_NONE, "STATE_NONE"},
    {KidFlagUpdate::STATE_CREATE, "STATE_CREATE"},
    {KidFlagUpdate::STATE_DELETE, "STATE_DELETE"},
    {KidFlagUpdate::STATE_UPDATE, "STATE_UPDATE"},
    {KidFlagUpdate::STATE_UPDATE_WITH_AVATAR, "STATE_UPDATE_WITH_AVATAR"},
}}};
}  // namespace

std::string ToString(KidFlagUpdate pFlag) { return kNames.NameOf(pFlag); }

std::optional<KidFlagUpdate> ParseKidFlagUpdate(std::string_view pName) { return kNames.Parse(pName); }
