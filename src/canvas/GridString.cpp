#include "canvas/GridString.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/FloatText.h"
#include "engine/Strings.h"

namespace {
constexpr int kSignificantDigits = 7;
// Larger grids exist nowhere; the bound keeps a damaged string from asking for a huge list.
constexpr std::int64_t kMaxCells = 100000;

std::string Quote(std::string_view pText) {
    constexpr std::size_t kShown = 40;
    std::string shown(pText.substr(0, kShown));
    if (pText.size() > kShown) shown += "...";
    return "\"" + shown + "\"";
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

std::optional<float> GridString::ReadComponent(std::string_view pText) {
    return FloatText::Read(pText);
}

std::optional<int> GridString::ReadCount(std::string_view pText) {
    int value = 0;
    const char* end = pText.data() + pText.size();
    const auto result = std::from_chars(pText.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

std::optional<Color> GridString::ReadColor(std::string_view pField) {
    const auto parts = Strings::Split(pField, ',');
    if (parts.size() != 3) return std::nullopt;
    float components[3];
    for (int i = 0; i < 3; ++i) {
        const auto value = ReadComponent(parts[i]);
        if (!value || *value < 0.0f || *value > 1.0f) return std::nullopt;
        components[i] = *value;
    }
    return Color(components[0], components[1], components[2], 1.0f);
}

std::optional<GridString> GridString::Read(std::string_view pText, std::string& pError) {
    const auto fields = Strings::Split(pText, '|');
    if (fields.size() < 2) {
        pError = "not a grid string (no column and row counts): " + Quote(pText);
        return std::nullopt;
    }
    const auto largeur = ReadCount(fields[0]);
    const auto hauteur = ReadCount(fields[1]);
    if (!largeur || !hauteur || *largeur <= 0 || *hauteur <= 0 ||
        static_cast<std::int64_t>(*largeur) * *hauteur > kMaxCells) {
        pError = "bad column or row count in grid string " + Quote(pText);
        return std::nullopt;
    }
    const std::size_t expected = 2u * static_cast<std::size_t>(*largeur) * static_cast<std::size_t>(*hauteur);
    if (fields.size() - 2 != expected) {
        pError = "grid string of " + std::to_string(*largeur) + "x" + std::to_string(*hauteur) + " has " +
                 std::to_string(fields.size() - 2) + " colours instead of " + std::to_string(expected);
        return std::nullopt;
    }
    GridString grid;
    grid.largeur = *largeur;
    grid.hauteur = *hauteur;
    grid.lstColors.reserve(expected);
    for (std::size_t i = 2; i < fields.size(); ++i) {
        const auto color = ReadColor(fields[i]);
        if (!color) {
            pError = "bad colour " + Quote(fields[i]) + " for triangle " + std::to_string(i - 2) + " in grid string";
            return std::nullopt;
        }
        grid.lstColors.push_back(*color);
    }
    return grid;
}
