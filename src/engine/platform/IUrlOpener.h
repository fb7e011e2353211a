#pragma once

#include <string>

// Opens an address in the system's browser (or mail program).
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // False when the address is refused or cannot be opened.
    virtual bool OpenUrl(const std::string& pUrl) = 0;
};
