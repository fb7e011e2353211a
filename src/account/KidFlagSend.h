#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whether the server has accepted a kid's current data; stored by member name.
enum class KidFlagSend {
    STATE_NONE = 0,     // not accepted since the last change
    STATE_SEND = 1,     // accepted
    STATE_RECEIVE = 2,  // not used
};

std::string ToString(KidFlagSend pFlag);
// The member name back to the value; none for any other text.
std::optional<KidFlagSend> ParseKidFlagSend(std::string_view pName);
