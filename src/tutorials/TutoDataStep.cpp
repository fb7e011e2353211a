#include "tutorials/TutoDataStep.h"

#include <algorithm>
#include <charconv>

namespace {

bool IsBlank(char pChar) { return pChar == ' ' || pChar == '\t' || pChar == '\r' || pChar == '\n'; }

}  // namespace

TutoDataStep::TutoDataStep(const std::string& pChaine) {
    const auto parts = Split(pChaine, '/');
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
    const auto parts = Split(pChaine, '/');
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!ParseInt(parts[i])) {
            const std::string what = i == 0 ? "colour index" : "triangle index";
            return "step \"" + pChaine + "\": " + what + " \"" + parts[i] + "\" is not an integer";
        }
    }
    return std::nullopt;
}

std::optional<int32_t> TutoDataStep::ParseInt(const std::string& pText) {
    size_t begin = 0;
    size_t end = pText.size();
    while (begin < end && IsBlank(pText[begin])) ++begin;
    while (end > begin && IsBlank(pText[end - 1])) --end;
    if (begin == end) return std::nullopt;
    int32_t value = 0;
    const char* first = pText.data() + begin;
    const char* last = pText.data() + end;
    const auto [stop, error] = std::from_chars(first, last, value);
    if (error != std::errc() || stop != last) return std::nullopt;
    return value;
}

std::vector<std::string> TutoDataStep::Split(const std::string& pText, char pSeparator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = pText.find(pSeparator, start);
        if (at == std::string::npos) break;
        parts.push_back(pText.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(pText.substr(start));
    return parts;
}
