#pragma once

#include <optional>
#include <string>
#include <string_view>

// The kind of a request; selects how its answer is handled. Stored by member name.
enum class TypeTask {
    TASK_NONE = 0,
    TASK_ENTER = 1,
    TASK_FETCH = 2,
    TASK_FORGOT_PASS = 7,
    TASK_EVENTS = 11,
    TASK_CHAIN = 12,
    TASK_SUPPORT = 15,
};

std::string ToString(TypeTask pType);
// The member name back to the value; none for any other text.
std::optional<TypeTask> ParseTypeTask(std::string_view pName);
