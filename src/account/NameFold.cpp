/*
 * Reduces a name to a comparison key with utf8proc, so that two names match when their keys are
 * equal.
 */
#include "account/NameFold.h"

#include <cstdlib>

#include <utf8proc.h>

#include "engine/Strings.h"

namespace {

// Folded first, trimmed after: compatibility forms turn wide and no-break
// spaces into plain ones.
std::string Trimmed(std::string_view pText) { return std::string(Strings::Trim(pText)); }

}  // namespace

std::string NameFold::Key(std::string_view pName) {
    utf8proc_uint8_t* folded = nullptr;
    const auto options = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPAT | UTF8PROC_COMPOSE |
                                                        UTF8PROC_CASEFOLD);
    const utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(pName.data()),
                                                 static_cast<utf8proc_ssize_t>(pName.size()), &folded, options);
    // A negative length is utf8proc's error code, for bytes that are not UTF-8 for instance; there
    // is then no buffer to free.
    if (length < 0) return Trimmed(Strings::ToLowerAscii(std::string(pName)));
    std::string key = Trimmed(std::string_view(reinterpret_cast<const char*>(folded), static_cast<std::size_t>(length)));
    // utf8proc_map allocates the buffer with malloc; key already holds its own copy.
    std::free(folded);
    return key;
}

bool NameFold::Same(std::string_view pOne, std::string_view pOther) { return Key(pOne) == Key(pOther); }
