/*
 * Picks Letter or A4 for a locale name. The name is cut down to its country code, which is looked
 * up in a fixed list; a name that yields no listed country, or none at all, falls through to A4.
 */
#include "engine/platform/PaperSize.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {
// Upper case, because the lookup is exact and CountryOf returns capitals.
constexpr std::array<std::string_view, 12> kLetterCountries = {"US", "CA", "MX", "PR", "CL", "CO", "VE",
                                                               "PH", "GT", "CR", "PA", "SV"};
}

PaperSize PaperSize::A4() { return {"A4", 210.0 * kPointsPerMillimetre, 297.0 * kPointsPerMillimetre}; }

PaperSize PaperSize::Letter() { return {"Letter", 8.5 * 72.0, 11.0 * 72.0}; }

std::string PaperSize::CountryOf(const std::string& pLocale) {
    // "ll_CC.charset@modifier" or "ll-CC"; a script part ("zh-Hant-TW") comes before the country.
    const std::string_view locale(pLocale.data(), std::min(pLocale.find_first_of(".@"), pLocale.size()));
    std::string country;
    std::size_t start = 0;
    int part = 0;
    // Field 0 is the language and is skipped, so "fr" alone gives no country. In "zh-Hant-TW",
    // "Hant" fails the two-letter test and "TW" is kept. The last field ends at size(), so start
    // becomes size() + 1 and the loop stops.
    while (start <= locale.size()) {
        const std::size_t end = std::min(locale.find_first_of("_-", start), locale.size());
        const std::string_view field = locale.substr(start, end - start);
        const bool letters = std::all_of(field.begin(), field.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        if (part > 0 && field.size() == 2 && letters) country = std::string(field);
        ++part;
        start = end + 1;
    }
    std::transform(country.begin(), country.end(), country.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return country;
}

PaperSize PaperSize::ForLocale(const std::string& pLocale) {
    const std::string country = CountryOf(pLocale);
    const bool letter = std::find(kLetterCountries.begin(), kLetterCountries.end(), country) != kLetterCountries.end();
    return letter ? Letter() : A4();
}
