#include "canvas/GridString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// Powers of ten that a float holds exactly.
constexpr float kExactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr std::uint32_t kExactMantissaLimit = 1u << 24;

// The plain decimals the app writes ("1", "0.7843137", "-0"), read without a
// locale or an allocation. Below 2^24 digits and 10^10 both are exact floats,
// so their one division rounds as strtof does. False for anything else
// (an exponent, more digits, blanks): the general reader decides those.
bool ReadPlainDecimal(std::string_view pText, float& pValue) {
    const char* at = pText.data();
    const char* const end = at + pText.size();
    const bool negative = at < end && *at == '-';
    if (negative) ++at;
    std::uint32_t mantissa = 0;
    int digits = 0;
    int fractionDigits = -1;
    for (; at < end; ++at) {
        const unsigned digit = static_cast<unsigned char>(*at) - '0';
        if (digit <= 9) {
            mantissa = mantissa * 10 + digit;
            if (mantissa >= kExactMantissaLimit) return false;
            ++digits;
            if (fractionDigits >= 0) ++fractionDigits;
        } else if (*at == '.' && fractionDigits < 0) {
            fractionDigits = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || fractionDigits > 10) return false;
    const float value = static_cast<float>(mantissa) / kExactPowersOfTen[fractionDigits > 0 ? fractionDigits : 0];
    pValue = negative ? -value : value;
    return true;
}

bool ReadComponent(std::string_view pText, float& pValue) {
    float value;
    if (!ReadPlainDecimal(pText, value)) {
        const auto general = FloatText::Read(Strings::Trim(pText));
        if (!general) return false;
        value = *general;
    }
    pValue = std::clamp(value, 0.0f, 1.0f);
    return true;
}

bool ReadColor(std::string_view pField, std::size_t pIndex, Color& pColor, std::string& pError) {
    const auto firstComma = pField.find(',');
    const auto secondComma = firstComma == std::string_view::npos ? firstComma : pField.find(',', firstComma + 1);
    if (secondComma == std::string_view::npos || pField.find(',', secondComma + 1) != std::string_view::npos) {
        pError = "colour " + std::to_string(pIndex) + " " + Quote(pField) + " is not red,green,blue";
        return false;
    }
    float components[3];
    const std::string_view texts[3] = {pField.substr(0, firstComma), pField.substr(firstComma + 1, secondComma - firstComma - 1),
                                       pField.substr(secondComma + 1)};
    for (int c = 0; c < 3; ++c) {
        if (!ReadComponent(texts[c], components[c])) {
            pError = "colour " + std::to_string(pIndex) + " " + Quote(pField) + " holds a component that is not a number";
            return false;
        }
    }
    pColor = Color(components[0], components[1], components[2], 1.0f);
    return true;
}

// A drawing holds a handful of paint colours many times over: the colours
// already read are looked up by their exact text instead of read again.
class ColourTable {
public:
    bool Find(std::string_view pField, Color& pColor) {
        for (int i = 0; i < count; ++i) {
            const int slot = (last + i) % kSlots;
            if (texts[slot] == pField) {
                pColor = colors[slot];
                last = slot;
                return true;
            }
        }
        return false;
    }

    void Add(std::string_view pField, const Color& pColor) {
        last = next;
        texts[next] = pField;
        colors[next] = pColor;
        next = (next + 1) % kSlots;
        count = std::min(count + 1, kSlots);
    }

private:
    static constexpr int kSlots = 16;
    std::string_view texts[kSlots];
    Color colors[kSlots];
    int count = 0;
    int next = 0;
    int last = 0;
};

std::uint64_t Word(const char* pAt) {
    std::uint64_t value;
    std::memcpy(&value, pAt, sizeof value);
    return value;
}

// Equal texts of the same length. Up to 32 bytes, four overlapping words
// compared at once: no branch that depends on the length.
inline bool SameText(const char* pFirst, const char* pSecond, std::size_t pLength) {
    if (pLength < 8 || pLength > 32) return std::memcmp(pFirst, pSecond, pLength) == 0;
    const std::size_t lastWord = pLength - 8;
    const std::size_t second = std::min<std::size_t>(8, lastWord), third = std::min<std::size_t>(16, lastWord);
    return ((Word(pFirst) ^ Word(pSecond)) | (Word(pFirst + second) ^ Word(pSecond + second)) |
            (Word(pFirst + third) ^ Word(pSecond + third)) | (Word(pFirst + lastWord) ^ Word(pSecond + lastWord))) == 0;
}

// The reader for well-formed text, in one pass: a colour whose exact text was
// read before is recognised in place, without looking for the end of its
// field or reading a number. The colour tried first is the one that followed
// the last two the time before (runs of one colour, stripes), then the last
// one again, then the others. False, with nothing said, as soon as anything
// is unusual: the field by field reader then decides and explains.
class QuickReader {
public:
    static bool Read(std::string_view pText, GridString& pGrid) {
        const char* at = pText.data();
        const char* const end = at + pText.size();
        if (!ReadSide(at, end, pGrid.largeur) || !ReadSide(at, end, pGrid.hauteur)) return false;
        pGrid.lstColors.resize(TriangleCount(pGrid.largeur, pGrid.hauteur));
        QuickReader reader;
        for (Color& color : pGrid.lstColors) {
            // at is past the end once the last field is taken.
            const int slot = at > end ? -1 : reader.Take(at, end);
            if (slot < 0) return false;
            color = reader.colors[slot];
            at += reader.lengths[slot] + 1;
        }
        return true;
    }

    static bool ReadPalette(std::string_view pText, int& pLargeur, int& pHauteur, std::vector<Color>& pPalette,
                            std::vector<std::uint16_t>& pEntries) {
        const char* at = pText.data();
        const char* const end = at + pText.size();
        if (!ReadSide(at, end, pLargeur) || !ReadSide(at, end, pHauteur)) return false;
        pEntries.resize(TriangleCount(pLargeur, pHauteur));
        pPalette.clear();
        QuickReader reader;
        reader.palette = &pPalette;
        for (std::uint16_t& entry : pEntries) {
            const int slot = at > end ? -1 : reader.Take(at, end);
            if (slot < 0 || pPalette.size() > kMaxPalette) return false;
            entry = reader.entries[slot];
            at += reader.lengths[slot] + 1;
        }
        return true;
    }

private:
    static constexpr std::size_t kMaxPalette = 65536;

    static std::size_t TriangleCount(int pLargeur, int pHauteur) {
        return 2u * static_cast<std::size_t>(pLargeur) * static_cast<std::size_t>(pHauteur);
    }

    // A count and its separator; the field by field reader takes the rest (blanks, damage).
    static bool ReadSide(const char*& pAt, const char* pEnd, int& pValue) {
        const auto result = std::from_chars(pAt, pEnd, pValue);
        if (result.ec != std::errc() || result.ptr == pEnd || *result.ptr != '|') return false;
        if (pValue < 1 || pValue > GridString::MaxSide) return false;
        pAt = result.ptr + 1;
        return true;
    }

    // The slot of the field at pAt, whose text is as long as the field; -1 when it does not read.
    inline int Take(const char* pAt, const char* pEnd) {
        const int predicted = lstFollower[Context()];
        if (predicted >= 0 && Matches(predicted, pAt, pEnd)) return Found(predicted);
        if (count > 0 && Matches(last, pAt, pEnd)) return Found(last);
        return TakeUnforeseen(pAt, pEnd);
    }

    // Another slot, or a text not met yet.
    int TakeUnforeseen(const char* pAt, const char* pEnd) {
        for (int slot = 0; slot < count; ++slot) {
            if (Matches(slot, pAt, pEnd)) return Found(slot);
        }
        const auto* bar = static_cast<const char*>(std::memchr(pAt, '|', static_cast<std::size_t>(pEnd - pAt)));
        const std::string_view field(pAt, static_cast<std::size_t>((bar ? bar : pEnd) - pAt));
        std::string unused;
        Color color;
        if (!ReadColor(field, 0, color, unused)) return -1;
        const int slot = next;
        next = (next + 1) % kSlots;
        count = std::min(count + 1, kSlots);
        texts[slot] = field.data();
        lengths[slot] = field.size();
        colors[slot] = color;
        if (palette) {
            entries[slot] = static_cast<std::uint16_t>(palette->size());
            palette->push_back(color);
        }
        return Found(slot);
    }

    std::size_t Context() const { return static_cast<std::size_t>(beforeLast * kSlots + last); }

    // The field at pAt is the slot's text when that text is there and its field ends right after it.
    bool Matches(int pSlot, const char* pAt, const char* pEnd) const {
        const std::size_t length = lengths[pSlot];
        const std::size_t left = static_cast<std::size_t>(pEnd - pAt);
        return length <= left && (length == left || pAt[length] == '|') && SameText(pAt, texts[pSlot], length);
    }

    int Found(int pSlot) {
        lstFollower[Context()] = static_cast<std::int8_t>(pSlot);
        beforeLast = last;
        last = pSlot;
        return pSlot;
    }

    static constexpr int kSlots = 16;
    const char* texts[kSlots] = {};
    std::size_t lengths[kSlots] = {};
    Color colors[kSlots];
    // Where each slot's colour is in the palette being built, if one is.
    std::vector<Color>* palette = nullptr;
    std::uint16_t entries[kSlots] = {};
    // By the last two slots, the slot that came next; -1 before any.
    std::int8_t lstFollower[kSlots * kSlots];
    int count = 0;
    int next = 0;
    int last = 0;
    int beforeLast = 0;

    QuickReader() { std::memset(lstFollower, -1, sizeof lstFollower); }
};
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
    GridString grid;
    if (QuickReader::Read(pText, grid)) return grid;
    return ReadFieldByField(pText, pError);
}

bool GridString::ReadPalette(std::string_view pText, int& pLargeur, int& pHauteur, std::vector<Color>& pPalette,
                             std::vector<std::uint16_t>& pEntries) {
    return QuickReader::ReadPalette(pText, pLargeur, pHauteur, pPalette, pEntries);
}

std::optional<GridString> GridString::ReadFieldByField(std::string_view pText, std::string& pError) {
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
    if (fieldCount - 2 < needed) {
        pError = "grid string holds " + std::to_string(fieldCount - 2) + " colours, a " + std::to_string(grid.largeur) +
                 "x" + std::to_string(grid.hauteur) + " grid needs " + std::to_string(needed);
        return std::nullopt;
    }
    grid.lstColors.resize(needed);
    ColourTable table;
    for (std::size_t i = 0; i < needed; ++i) {
        const std::string_view field = TakeField(rest, '|');
        if (table.Find(field, grid.lstColors[i])) continue;
        if (!ReadColor(field, i, grid.lstColors[i], pError)) return std::nullopt;
        table.Add(field, grid.lstColors[i]);
    }
    return grid;
}
