/*
 * Converts a grid's colours to one line of text and back: columns|rows, then a red,green,blue
 * field for each colour, two per cell. Read compares the number of fields with the grid's size
 * before parsing colours, then takes fields off the front; the first failure sets pError and
 * returns no grid. Write checks nothing, so its caller must supply two colours per cell.
 */
#include "canvas/GridString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/FloatText.h"
#include "engine/Strings.h"

namespace {
constexpr int kSignificantDigits = 7;

// Quoted, and cut short, for error lines about damaged text.
std::string Quote(std::string_view pText) {
    constexpr std::size_t kShown = 24;
    if (pText.size() <= kShown) return "\"" + std::string(pText) + "\"";
    return "\"" + std::string(pText.substr(0, kShown)) + "...\"";
}

// Splits off the text before the next separator; pRest keeps what follows it.
std::string_view TakeField(std::string_view& pRest, char pSeparator) {
    const auto end = pRest.find(pSeparator);
    // From "8|6|1,0,0" the first call returns "8" and leaves "6|1,0,0". With no separator left,
    // end is npos and the field is all the remaining text.
    const std::string_view field = pRest.substr(0, end);
    pRest = end == std::string_view::npos ? std::string_view{} : pRest.substr(end + 1);
    return field;
}

// Spaces and line ends around a number are tolerated (a record read from a file may end with one).
bool ReadSide(std::string_view pText, const char* pWhat, int& pValue, std::string& pError) {
    pText = Strings::Trim(pText);
    const char* end = pText.data() + pText.size();
    const auto result = std::from_chars(pText.data(), end, pValue);
    // from_chars stops at the first character it cannot use, so the end must be checked too: "12x"
    // reads as 12 but is refused. A number too large for an int is reported through ec.
    if (pText.empty() || result.ec != std::errc() || result.ptr != end) {
        pError = std::string(pWhat) + " " + Quote(pText) + " is not a whole number";
        return false;
    }
    if (pValue < 1 || pValue > GridString::MaxSide) {
        pError = std::string(pWhat) + " " + std::to_string(pValue) + " is outside 1.." + std::to_string(GridString::MaxSide);
        return false;
    }
    return true;
}

bool ReadComponent(std::string_view pText, float& pValue) {
    const auto value = FloatText::Read(Strings::Trim(pText));
    if (!value) return false;
    // Values out of range are pulled in, not refused: 1.2 becomes 1 and -0.5 becomes 0.
    pValue = std::clamp(*value, 0.0f, 1.0f);
    return true;
}

bool ReadColor(std::string_view pField, std::size_t pIndex, Color& pColor, std::string& pError) {
    // Exactly two commas give each of the three reads below its own part; "1,0" and "1,0,0,1" are
    // both refused.
    if (std::count(pField.begin(), pField.end(), ',') != 2) {
        pError = "colour " + std::to_string(pIndex) + " " + Quote(pField) + " is not red,green,blue";
        return false;
    }
    std::string_view rest = pField;
    float components[3];
    for (float& component : components) {
        if (!ReadComponent(TakeField(rest, ','), component)) {
            pError = "colour " + std::to_string(pIndex) + " " + Quote(pField) + " holds a component that is not a number";
            return false;
        }
    }
    // The text carries no alpha, so a colour read back is fully opaque.
    pColor = Color(components[0], components[1], components[2], 1.0f);
    return true;
}
}  // namespace

std::string GridString::FormatComponent(float pValue) {
    // The exponent form below 0.0001, as the text form expects, with at least two exponent digits.
    if (pValue == 0.0f) pValue = 0.0f;  // no "-0"
    std::string text = FloatText::Write(pValue, kSignificantDigits);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

std::string GridString::Write(int pLargeur, int pHauteur, const std::vector<Color>& pColors) {
    std::string text = std::to_string(pLargeur) + "|" + std::to_string(pHauteur);
    // The 24 characters per colour are an estimate that spares reallocations; longer text still
    // fits.
    text.reserve(text.size() + pColors.size() * 24);
    for (const Color& color : pColors) {
        text += '|';
        text += FormatComponent(color.r);
        text += ',';
        text += FormatComponent(color.g);
        text += ',';
        text += FormatComponent(color.b);
    }
    return text;
}

std::optional<GridString> GridString::Read(std::string_view pText, std::string& pError) {
    const std::size_t fieldCount = static_cast<std::size_t>(std::count(pText.begin(), pText.end(), '|')) + 1;
    if (fieldCount < 2) {
        pError = "grid string " + Quote(pText) + " has no row count";
        return std::nullopt;
    }
    std::string_view rest = pText;
    GridString grid;
    if (!ReadSide(TakeField(rest, '|'), "column count", grid.largeur, pError)) return std::nullopt;
    if (!ReadSide(TakeField(rest, '|'), "row count", grid.hauteur, pError)) return std::nullopt;
    const std::size_t needed = 2u * static_cast<std::size_t>(grid.largeur) * static_cast<std::size_t>(grid.hauteur);
    // fieldCount is at least 2 here, so the subtraction cannot wrap. An 8 by 6 grid needs 2 * 8 *
    // 6 = 96 colours. Checking before the resize keeps a damaged header from claiming more memory
    // than the text has colours for; surplus fields are ignored.
    if (fieldCount - 2 < needed) {
        pError = "grid string holds " + std::to_string(fieldCount - 2) + " colours, a " + std::to_string(grid.largeur) +
                 "x" + std::to_string(grid.hauteur) + " grid needs " + std::to_string(needed);
        return std::nullopt;
    }
    grid.lstColors.resize(needed);
    for (std::size_t i = 0; i < needed; ++i) {
        if (!ReadColor(TakeField(rest, '|'), i, grid.lstColors[i], pError)) return std::nullopt;
    }
    return grid;
}
