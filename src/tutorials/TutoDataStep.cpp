/*
 * Converts a tutorial step between its slash-separated text and its colour index and triangle
 * list, and edits that list. FieldError and the constructor split the text the same way and share
 * ParseInt, so a field that FieldError accepts is read without falling back to 0.
 */
#include "tutorials/TutoDataStep.h"

#include <algorithm>
#include <charconv>

#include "engine/Strings.h"

TutoDataStep::TutoDataStep(const std::string& pChaine) {
    const auto parts = Strings::Split(pChaine, '/');
    colorIndex = ParseInt(parts.front()).value_or(0);
    for (size_t i = 1; i < parts.size(); ++i) lstTriangleIndex.push_back(ParseInt(parts[i]).value_or(0));
}

std::string TutoDataStep::ToString() const {
    std::string result = std::to_string(colorIndex);
    for (int32_t index : lstTriangleIndex) result += "/" + std::to_string(index);
    return result;
}

void TutoDataStep::AddTriangleIndex(int32_t pIndex) {
    if (!ContainsTriangleIndex(pIndex)) lstTriangleIndex.push_back(pIndex);
}

void TutoDataStep::RemoveTriangleIndex(int32_t pIndex) {
    const auto found = std::find(lstTriangleIndex.begin(), lstTriangleIndex.end(), pIndex);
    if (found != lstTriangleIndex.end()) lstTriangleIndex.erase(found);
}

bool TutoDataStep::ContainsTriangleIndex(int32_t pIndex) const {
    return std::find(lstTriangleIndex.begin(), lstTriangleIndex.end(), pIndex) != lstTriangleIndex.end();
}

std::optional<std::string> TutoDataStep::FieldError(const std::string& pChaine) {
    if (pChaine.empty()) return "empty step field";
    const auto parts = Strings::Split(pChaine, '/');
    for (size_t i = 0; i < parts.size(); ++i) {
        // Only the first part is the colour: in "3/x/5" the "x" is reported as a triangle index.
        // The check stops at the first bad part.
        if (!ParseInt(parts[i])) {
            const std::string what = i == 0 ? "colour index" : "triangle index";
            return "step \"" + pChaine + "\": " + what + " \"" + std::string(parts[i]) + "\" is not an integer";
        }
    }
    return std::nullopt;
}

std::optional<int32_t> TutoDataStep::ParseInt(std::string_view pText) {
    const std::string_view digits = Strings::Trim(pText);
    if (digits.empty()) return std::nullopt;
    int32_t value = 0;
    const char* last = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), last, value);
    // from_chars stops at the first character it cannot use and still reports success, so "12a"
    // yields 12 with stop on the "a"; comparing stop with last rejects it. A number beyond 32 bits
    // sets error instead.
    if (error != std::errc() || stop != last) return std::nullopt;
    return value;
}
