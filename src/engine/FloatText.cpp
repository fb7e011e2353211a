/*
 * Reads and writes floats in a fixed text form. Read first checks the text against its own
 * grammar, since strtof alone would also take leading spaces, hexadecimal or "inf", and only then
 * converts. Both directions hold a CLocaleScope during the library call, which switches the locale
 * of the calling thread alone and restores it on leaving.
 */
#include "engine/FloatText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {
// The C locale for this thread while it lives: "." whatever the app's locale says.
class CLocaleScope {
public:
    CLocaleScope() : previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        // Created once and kept for the life of the program, so later scopes only switch to it.
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return locale;
    }
    locale_t previous;
};

// The cast matters: isdigit is undefined for a negative char, which bytes above 127 can be.
bool IsDigit(char pChar) { return std::isdigit(static_cast<unsigned char>(pChar)) != 0; }

// The length of the digits at pAt.
std::size_t Digits(std::string_view pText, std::size_t pAt) {
    std::size_t end = pAt;
    while (end < pText.size() && IsDigit(pText[end])) ++end;
    return end - pAt;
}

// Whether pText is one number of the form Read takes.
bool IsNumber(std::string_view pText) {
    // Moves past each part in turn and accepts only if it ends at the end of the text. "-1.5e3"
    // goes from 0 to 1, 2, 4, 5 and 6, its length; "1.5 " stops at 3 of 4 and is refused.
    std::size_t at = 0;
    if (at < pText.size() && pText[at] == '-') ++at;
    const std::size_t whole = Digits(pText, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < pText.size() && pText[at] == '.') {
        fraction = Digits(pText, at + 1);
        at += 1 + fraction;
    }
    // Digits on one side of the point are enough: ".5" and "5." pass, "." and "-" do not.
    if (whole + fraction == 0) return false;
    if (at < pText.size() && (pText[at] == 'e' || pText[at] == 'E')) {
        ++at;
        if (at < pText.size() && (pText[at] == '+' || pText[at] == '-')) ++at;
        const std::size_t exponent = Digits(pText, at);
        if (exponent == 0) return false;
        at += exponent;
    }
    return at == pText.size();
}
}  // namespace

std::optional<float> FloatText::Read(std::string_view pText) {
    if (!IsNumber(pText)) return std::nullopt;
    // strtof needs a terminating zero, which a string_view does not promise.
    const std::string text(pText);
    const CLocaleScope scope;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE could
    // be mistaken for this call's.
    errno = 0;
    const float value = std::strtof(text.c_str(), nullptr);
    // Only overflow is refused: "1e39" gives no value, while "1e-50" is too small for a float and
    // reads as 0.
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

std::string FloatText::Write(float pValue, int pSignificantDigits) {
    char buffer[48];
    const CLocaleScope scope;
    // Nine significant digits are enough to read any finite float back unchanged.
    const int length = std::snprintf(buffer, sizeof buffer, "%.*g", pSignificantDigits, static_cast<double>(pValue));
    return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}
