#pragma once

#include <optional>
#include <string>
#include <string_view>

// Float numbers as text, always with "." and never a locale: the stored files'
// form. The browser's standard library has no float from_chars or to_chars.
class FloatText {
public:
    // The whole text must be one number: an optional "-", digits with an
    // optional ".", an optional exponent ("e" or "E", a sign, digits). No
    // spaces, no "+" in front, no "inf" or "nan"; a number beyond float's range
    // is refused.
    static std::optional<float> Read(std::string_view pText);
    // The shortest of plain and exponent form with pSignificantDigits digits,
    // as printf's "%g" in the C locale writes it ("0.25", "1e-05").
    static std::string Write(float pValue, int pSignificantDigits);
};
