#pragma once

#include <memory>
#include <string>

class KidData;

// The rules for a kid's name typed by a parent or sent by the server: the
// typed text loses the blanks around it and any control character, must hold
// minLength to maxLength characters, and a name is always shown as plain text
// on one line, cut to shownLength characters.
class KidName {
public:
    KidName() = delete;

    static constexpr int minLength = 2;
    static constexpr int maxLength = 20;
    // The most characters the name field takes, and a shown name keeps.
    static constexpr int shownLength = 24;

    static std::string Clean(const std::string& pTyped);
    static bool IsAcceptable(const std::string& pCleaned);
    // The kid's shown name (FirstName) made safe for one label line.
    static std::string Shown(const std::shared_ptr<KidData>& pKid);
    static std::string Shown(const std::string& pName);
};
