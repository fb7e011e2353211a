#include "account/KidFlagUpdate.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<KidFlagUpdate, std::string_view>, 5> kNames{{
    {KidFlagUpdate::STATE_NONE, "STATE_NONE"},
    {KidFlagUpdate::STATE_CREATE, "STATE_CREATE"},
    {KidFlagUpdate::STATE_DELETE, "STATE_DELETE"},
    {KidFlagUpdate::STATE_UPDATE, "STATE_UPDATE"},
    {KidFlagUpdate::STATE_UPDATE_WITH_AVATAR, "STATE_UPDATE_WITH_AVATAR"},
}};
}  // namespace

std::string ToString(KidFlagUpdate pFlag) {
    for (const auto& [flag, name] : kNames) {
        if (flag == pFlag) return std::string(name);
    }
    return std::to_string(static_cast<int>(pFlag));
}

std::optional<KidFlagUpdate> ParseKidFlagUpdate(std::string_view pName) {
    for (const auto& [flag, name] : kNames) {
        if (name == pName) return flag;
    }
    return std::nullopt;
}
