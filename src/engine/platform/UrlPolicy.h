#pragma once

#include <string>

// Which addresses the app hands to a browser or mail program, on every platform.
class UrlPolicy {
public:
    // http, https, mailto and market links with no control characters.
    static bool IsAllowed(const std::string& pUrl);
};
