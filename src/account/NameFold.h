#pragma once

#include <string>
#include <string_view>

// The form two kid names are compared in, the same on the app and the server:
// "Anna", " anna " and "ＡＮＮＡ" name one kid.
class NameFold {
public:
    // pName in Unicode compatibility form (NFKC), case-folded, without blanks
    // around it. Bytes that are not UTF-8 keep their form, ASCII letters folded.
    static std::string Key(std::string_view pName);
    static bool Same(std::string_view pOne, std::string_view pOther);
};
