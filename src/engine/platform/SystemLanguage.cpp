/*
 * Maps English language names to enum values through one constant table, searched from the top;
 * the first equal name wins and a failed search ends in Unknown.
 */
#include "engine/platform/SystemLanguage.h"

#include <array>
#include <utility>

namespace {
// The size must match the number of rows. Too small does not compile; too large fills the rest
// with value-initialised pairs, Afrikaans with an empty name, so an empty input would return
// Afrikaans instead of Unknown.
constexpr std::array<std::pair<SystemLanguage, std::string_view>, 44> kNames{{
    {SystemLanguage::Afrikaans, "Afrikaans"}, {SystemLanguage::Arabic, "Arabic"},
    {SystemLanguage::Basque, "Basque"}, {SystemLanguage::Belarusian, "Belarusian"},
    {SystemLanguage::Bulgarian, "Bulgarian"}, {SystemLanguage::Catalan, "Catalan"},
    {SystemLanguage::Chinese, "Chinese"}, {SystemLanguage::Czech, "Czech"},
    {SystemLanguage::Danish, "Danish"}, {SystemLanguage::Dutch, "Dutch"},
    {SystemLanguage::English, "English"}, {SystemLanguage::Estonian, "Estonian"},
    {SystemLanguage::Faroese, "Faroese"}, {SystemLanguage::Finnish, "Finnish"},
    {SystemLanguage::French, "French"}, {SystemLanguage::German, "German"},
    {SystemLanguage::Greek, "Greek"}, {SystemLanguage::Hebrew, "Hebrew"},
    {SystemLanguage::Hungarian, "Hungarian"}, {SystemLanguage::Icelandic, "Icelandic"},
    {SystemLanguage::Indonesian, "Indonesian"}, {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Japanese, "Japanese"}, {SystemLanguage::Korean, "Korean"},
    {SystemLanguage::Latvian, "Latvian"}, {SystemLanguage::Lithuanian, "Lithuanian"},
    {SystemLanguage::Norwegian, "Norwegian"}, {SystemLanguage::Polish, "Polish"},
    {SystemLanguage::Portuguese, "Portuguese"}, {SystemLanguage::Romanian, "Romanian"},
    {SystemLanguage::Russian, "Russian"}, {SystemLanguage::SerboCroatian, "SerboCroatian"},
    {SystemLanguage::Slovak, "Slovak"}, {SystemLanguage::Slovenian, "Slovenian"},
    {SystemLanguage::Spanish, "Spanish"}, {SystemLanguage::Swedish, "Swedish"},
    {SystemLanguage::Thai, "Thai"}, {SystemLanguage::Turkish, "Turkish"},
    {SystemLanguage::Ukrainian, "Ukrainian"}, {SystemLanguage::Vietnamese, "Vietnamese"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {SystemLanguage::Hindi, "Hindi"}, {SystemLanguage::Unknown, "Unknown"},
}};
}  // namespace

SystemLanguage SystemLanguageFromName(std::string_view pEnglishName) {
    for (const auto& [language, name] : kNames) {
        // The comparison is case-sensitive and the names are spelled like the enumerators:
        // "French" matches, while "french", "Serbo-Croatian" and "Chinese (Simplified)" all fall
        // through to Unknown. A caller with such spellings has to convert them first.
        if (name == pEnglishName) return language;
    }
    return SystemLanguage::Unknown;
}
