#include "account/KidFlagSend.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<KidFlagSend, std::string_view>, 3> kNames{{
    {KidFlagSend::STATE_NONE, "STATE_NONE"},
    {KidFlagSend::STATE_SEND, "STATE_SEND"},
    {KidFlagSend::STATE_RECEIVE, "STATE_RECEIVE"},
}};
}  // namespace

std::string ToString(KidFlagSend pFlag) {
    for (const auto& [flag, name] : kNames) {
        if (flag == pFlag) return std::string(name);
    }
    return std::to_string(static_cast<int>(pFlag));
}

std::optional<KidFlagSend> ParseKidFlagSend(std::string_view pName) {
    for (const auto& [flag, name] : kNames) {
        if (name == pName) return flag;
    }
    return std::nullopt;
}
