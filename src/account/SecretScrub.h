#pragma once

#include <string>
#include <string_view>

// Takes a secret out of the bytes of a record file that no longer parses (a
// damaged account file kept aside for the parent): every element of that
// name loses its text, in UTF-8 and in either order of UTF-16, including one
// cut short by the damage. The rest of the bytes stay as they were.
class SecretScrub {
public:
    static std::string WithoutElementText(std::string_view pBytes, std::string_view pElement);
};
