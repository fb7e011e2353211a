/*
 * Gathers the machine's description once, in the constructor, from uname, two files under /etc and
 * the locale variables; the getters then return the stored copies, so later changes to the
 * environment don't show. The static helpers do the parsing and depend only on their argument,
 * except LocaleFromEnvironment, which reads the variables. A locale is split into lower-case
 * parts, and its language part is then looked up in a table that gives both the enum value and the
 * English name.
 */
#include "platform/sdl/DesktopDevice.h"

#include <sys/utsname.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// Several codes may share one enum value and still have their own display name: sr, hr and bs all
// map to SerboCroatian but read Serbian, Croatian and Bosnian.
struct LanguageCode {
    std::string_view code;
    SystemLanguage language;
    std::string_view displayName;
};

// Codes must be lower case, since Lookup compares them exactly with lowered text. The zh entry
// serves the display name; LanguageOfLocale settles Chinese before it gets to the table.
constexpr std::array kLanguages{
    LanguageCode{"af", SystemLanguage::Afrikaans, "Afrikaans"}, LanguageCode{"ar", SystemLanguage::Arabic, "Arabic"},
    LanguageCode{"eu", SystemLanguage::Basque, "Basque"}, LanguageCode{"be", SystemLanguage::Belarusian, "Belarusian"},
    LanguageCode{"bg", SystemLanguage::Bulgarian, "Bulgarian"}, LanguageCode{"ca", SystemLanguage::Catalan, "Catalan"},
    LanguageCode{"cs", SystemLanguage::Czech, "Czech"}, LanguageCode{"da", SystemLanguage::Danish, "Danish"},
    LanguageCode{"nl", SystemLanguage::Dutch, "Dutch"}, LanguageCode{"en", SystemLanguage::English, "English"},
    LanguageCode{"et", SystemLanguage::Estonian, "Estonian"}, LanguageCode{"fo", SystemLanguage::Faroese, "Faroese"},
    LanguageCode{"fi", SystemLanguage::Finnish, "Finnish"}, LanguageCode{"fr", SystemLanguage::French, "French"},
    LanguageCode{"de", SystemLanguage::German, "German"}, LanguageCode{"el", SystemLanguage::Greek, "Greek"},
    LanguageCode{"he", SystemLanguage::Hebrew, "Hebrew"}, LanguageCode{"iw", SystemLanguage::Hebrew, "Hebrew"},
    LanguageCode{"hu", SystemLanguage::Hungarian, "Hungarian"}, LanguageCode{"is", SystemLanguage::Icelandic, "Icelandic"},
    LanguageCode{"id", SystemLanguage::Indonesian, "Indonesian"}, LanguageCode{"it", SystemLanguage::Italian, "Italian"},
    LanguageCode{"ja", SystemLanguage::Japanese, "Japanese"}, LanguageCode{"ko", SystemLanguage::Korean, "Korean"},
    LanguageCode{"lv", SystemLanguage::Latvian, "Latvian"}, LanguageCode{"lt", SystemLanguage::Lithuanian, "Lithuanian"},
    LanguageCode{"nb", SystemLanguage::Norwegian, "Norwegian Bokmål"}, LanguageCode{"nn", SystemLanguage::Norwegian, "Norwegian Nynorsk"},
    LanguageCode{"no", SystemLanguage::Norwegian, "Norwegian"}, LanguageCode{"pl", SystemLanguage::Polish, "Polish"},
    LanguageCode{"pt", SystemLanguage::Portuguese, "Portuguese"}, LanguageCode{"ro", SystemLanguage::Romanian, "Romanian"},
    LanguageCode{"ru", SystemLanguage::Russian, "Russian"}, LanguageCode{"sr", SystemLanguage::SerboCroatian, "Serbian"},
    LanguageCode{"hr", SystemLanguage::SerboCroatian, "Croatian"}, LanguageCode{"bs", SystemLanguage::SerboCroatian, "Bosnian"},
    LanguageCode{"sk", SystemLanguage::Slovak, "Slovak"}, LanguageCode{"sl", SystemLanguage::Slovenian, "Slovenian"},
    LanguageCode{"es", SystemLanguage::Spanish, "Spanish"}, LanguageCode{"sv", SystemLanguage::Swedish, "Swedish"},
    LanguageCode{"th", SystemLanguage::Thai, "Thai"}, LanguageCode{"tr", SystemLanguage::Turkish, "Turkish"},
    LanguageCode{"uk", SystemLanguage::Ukrainian, "Ukrainian"}, LanguageCode{"vi", SystemLanguage::Vietnamese, "Vietnamese"},
    LanguageCode{"hi", SystemLanguage::Hindi, "Hindi"}, LanguageCode{"zh", SystemLanguage::Chinese, "Chinese"},
};

std::string Lowered(std::string_view pText) {
    std::string out(pText);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "fr_FR.UTF-8@euro" → ("fr", "fr"), territory "FR".
struct LocaleParts {
    std::string language;
    std::string territory;
    std::string script;
};

// Cuts off the encoding and modifier first, then divides at the first underscore or hyphen:
// "zh_TW.UTF-8" gives language "zh" and territory "tw". With no separator the territory stays
// empty. An empty locale gives empty parts.
LocaleParts Split(std::string_view pLocale) {
    const std::string_view core = pLocale.substr(0, pLocale.find_first_of(".@"));
    LocaleParts parts;
    const auto underscore = core.find_first_of("_-");
    parts.language = Lowered(core.substr(0, underscore));
    // Whatever follows the separator lands here, so "zh-Hant" puts "hant" in the territory;
    // LanguageOfLocale counts on that.
    if (underscore != std::string_view::npos) parts.territory = Lowered(core.substr(underscore + 1));
    const auto at = pLocale.find('@');
    if (at != std::string_view::npos) parts.script = Lowered(pLocale.substr(at + 1));
    return parts;
}

// Returns null for an unknown code. The pointer refers to the constant table, so it stays valid
// and must not be freed.
const LanguageCode* Lookup(const std::string& pLanguage) {
    for (const auto& entry : kLanguages) {
        if (entry.code == pLanguage) return &entry;
    }
    return nullptr;
}

// No locale at all counts as the plain C locale, so callers treat an unset environment as English.
bool IsPlainCLocale(const LocaleParts& pParts) { return pParts.language.empty() || pParts.language == "c" || pParts.language == "posix"; }

// A missing or unreadable file gives an empty string, which the constructor takes as the sign to
// fall back.
std::string FirstLine(const char* pFile) {
    std::ifstream in(pFile);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// A file that cannot be opened gives empty text, in which PrettyName then finds nothing.
std::string ReadFile(const char* pFile) {
    std::ifstream in(pFile);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
}  // namespace

DesktopDevice::DesktopDevice() {
    utsname system{};
    const bool hasUname = uname(&system) == 0;
    name = FirstLine("/etc/hostname");
    // The host name file wins; the kernel's node name is used only when that file is missing or
    // its first line is blank.
    if (name.empty() && hasUname) name = system.nodename;
    model = hasUname ? std::string(system.sysname) + " " + system.machine : "Linux";
    operatingSystem = PrettyName(ReadFile("/etc/os-release"));
    // Without a distribution name, the kernel's name and release stand in for it.
    if (operatingSystem.empty()) operatingSystem = hasUname ? std::string(system.sysname) + " " + system.release : "Linux";
    const std::string locale = LocaleFromEnvironment();
    // Both values come from the same string, so the language and its name cannot describe
    // different locales.
    language = LanguageOfLocale(locale);
    localeDisplayName = DisplayNameOfLocale(locale);
}

std::string DesktopDevice::LocaleFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, so the next one is tried.
        if (value && *value) return value;
    }
    return "";
}

SystemLanguage DesktopDevice::LanguageOfLocale(std::string_view pLocale) {
    const LocaleParts parts = Split(pLocale);
    if (IsPlainCLocale(parts)) return SystemLanguage::English;
    // Chinese needs the territory to tell the scripts apart: "zh_HK" is traditional, "zh_SG"
    // simplified, and a bare "zh" stays the general Chinese.
    if (parts.language == "zh") {
        const bool traditional = parts.territory == "tw" || parts.territory == "hk" || parts.territory == "mo" || parts.territory == "hant";
        if (traditional) return SystemLanguage::ChineseTraditional;
        const bool simplified = parts.territory == "cn" || parts.territory == "sg" || parts.territory == "hans";
        return simplified ? SystemLanguage::ChineseSimplified : SystemLanguage::Chinese;
    }
    const LanguageCode* found = Lookup(parts.language);
    return found ? found->language : SystemLanguage::Unknown;
}

std::string DesktopDevice::DisplayNameOfLocale(std::string_view pLocale) {
    const LocaleParts parts = Split(pLocale);
    if (IsPlainCLocale(parts)) return "English";
    const LanguageCode* found = Lookup(parts.language);
    // An unlisted language shows its code: "cy_GB" gives "cy" here, while LanguageOfLocale gives
    // Unknown.
    return found ? std::string(found->displayName) : parts.language;
}

std::string DesktopDevice::PrettyName(std::string_view pOsRelease) {
    std::istringstream lines{std::string(pOsRelease)};
    std::string line;
    constexpr std::string_view kKey = "PRETTY_NAME=";
    while (std::getline(lines, line)) {
        // The key must start the line, so a commented-out entry is passed over; the first match
        // wins.
        if (!line.starts_with(kKey)) continue;
        std::string value = line.substr(kKey.size());
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one. Quotes are removed only as a matching pair.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return "";
}
