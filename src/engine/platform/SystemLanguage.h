#pragma once

#include <string_view>

// The device's system languages, as a device reports them. Only the app's
// two-letter codes are ever stored or sent; these values stay inside the app.
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
    English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
    Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
    Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
    Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Hindi, Unknown
};

// A language by its English name ("French"), by exact match (no match gives Unknown).
SystemLanguage SystemLanguageFromName(std::string_view pEnglishName);
