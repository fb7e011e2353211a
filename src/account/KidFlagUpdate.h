#pragma once

#include <optional>
#include <string>
#include <string_view>

// What must be sent to the server for a kid; stored by member name.
enum class KidFlagUpdate {
    STATE_NONE = 0,                // nothing to send
    STATE_CREATE = 1,              // created on the device, to be created on the server
    STATE_DELETE = 2,              // removed by the user, to be deactivated on the server
    STATE_UPDATE = 3,              // changed, to be updated on the server
    STATE_UPDATE_WITH_AVATAR = 4,  // changed together with a new picture
};

std::string ToString(KidFlagUpdate pFlag);
// The member name back to the value; none for any other text.
std::optional<KidFlagUpdate> ParseKidFlagUpdate(std::string_view pName);
