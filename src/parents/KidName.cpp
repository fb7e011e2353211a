/*
 * Cleans and measures names held as UTF-8, where one character may take several bytes. Typed text
 * goes through Clean and then IsAcceptable, while Shown cuts a name for display without judging
 * it.
 */
#include "parents/KidName.h"

#include "account/KidData.h"
#include "engine/Strings.h"
#include "engine/ui/InputField.h"

namespace {
bool IsControl(unsigned char pByte) { return pByte < 0x20 || pByte == 0x7F; }

std::string WithoutControls(const std::string& pText) {
    std::string out;
    for (char c : pText) {
        if (!IsControl(static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

// The first pCount code points of UTF-8 text.
std::string FirstCharacters(const std::string& pText, int pCount) {
    // Each round passes one lead byte and its continuation bytes (10xxxxxx), so no character is
    // split: three characters of "Zoé" end at byte 4.
    std::size_t at = 0;
    for (int n = 0; n < pCount && at < pText.size(); ++n) {
        ++at;
        while (at < pText.size() && (static_cast<unsigned char>(pText[at]) & 0xC0) == 0x80) ++at;
    }
    return pText.substr(0, at);
}
}  // namespace

// Controls go first, so blanks that stood behind one are trimmed too.
std::string KidName::Clean(const std::string& pTyped) { return std::string(Strings::Trim(WithoutControls(pTyped))); }

bool KidName::IsAcceptable(const std::string& pCleaned) {
    const int length = InputField::CharacterCount(pCleaned);
    return length >= minLength && length <= maxLength;
}

std::string KidName::Shown(const std::shared_ptr<KidData>& pKid) { return pKid ? Shown(pKid->FirstName()) : std::string(); }

std::string KidName::Shown(const std::string& pName) { return FirstCharacters(WithoutControls(pName), shownLength); }
