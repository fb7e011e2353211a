/*
 * Finds the deployment settings and translates between languages and their codes. A setting is
 * looked up in the environment, then in the settings file or a text given in its place, then in
 * that text's fallbacks. The servers and the key are resolved once per load, with placeholders as
 * the last resort, and cached under a mutex; UseDeploymentText and ReloadDeploymentSettings renew
 * the cache. Deployment consults the environment again at each call, so it can see a variable
 * changed since the load, while the servers and the key stay as loaded.
 */
#include "account/AppSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Strings.h"
#include "engine/Time.h"

namespace fs = std::filesystem;

namespace {

// The 20 languages of the app with their codes, in the order of availableLanguage.
// Five codes are the app's own, not ISO 639-1: gr, du, se, vn, dk.
constexpr std::array<std::pair<SystemLanguage, const char*>, 20> kLanguageCodes{{
    {SystemLanguage::French, "fr"},     {SystemLanguage::English, "en"},   {SystemLanguage::Spanish, "es"},
    {SystemLanguage::Italian, "it"},    {SystemLanguage::Portuguese, "pt"}, {SystemLanguage::German, "de"},
    {SystemLanguage::Greek, "gr"},      {SystemLanguage::Russian, "ru"},   {SystemLanguage::Chinese, "zh"},
    {SystemLanguage::Korean, "ko"},     {SystemLanguage::Japanese, "ja"},  {SystemLanguage::Dutch, "du"},
    {SystemLanguage::Norwegian, "no"},  {SystemLanguage::Finnish, "fi"},   {SystemLanguage::Turkish, "tr"},
    {SystemLanguage::Swedish, "se"},    {SystemLanguage::Thai, "th"},      {SystemLanguage::Vietnamese, "vn"},
    {SystemLanguage::Indonesian, "id"}, {SystemLanguage::Danish, "dk"},
}};

// A variable set to an empty text counts as not set, so the lookup goes on to the next source.
std::optional<std::string> Environment(const std::string& pName) {
    const char* value = std::getenv(pName.c_str());
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// A relative XDG_CONFIG_HOME is ignored in favour of HOME: with HOME at /home/user the folder is
// /home/user/.config/tessary. With neither usable the path is empty, which Read takes as no
// settings file.
fs::path ConfigFolder() {
    if (auto xdg = Environment("XDG_CONFIG_HOME"); xdg && fs::path(*xdg).is_absolute()) return fs::path(*xdg) / "tessary";
    if (auto home = Environment("HOME")) return fs::path(*home) / ".config" / "tessary";
    return {};
}

struct DeploymentSettings {
    std::map<std::string, std::string> fileValues;
    std::map<std::string, std::string> fallbacks;
    std::string serverProd;
    std::string serverStaging;
    std::string apiKey;
};

// Guards Loaded() and Given(). Like them it is a function-local static, so it is constructed on
// first use, even by another static initialiser.
std::mutex& SettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<DeploymentSettings>& Loaded() {
    static std::optional<DeploymentSettings> settings;
    return settings;
}

std::optional<AppSettings::DeploymentText>& Given() {
    static std::optional<AppSettings::DeploymentText> given;
    return given;
}

// Turns "server_prod" into "TESSARY_SERVER_PROD". The cast to unsigned char is needed because
// toupper is undefined for negative char values.
std::string EnvironmentNameOf(const std::string& pKey) {
    std::string name = "TESSARY_";
    for (char c : pKey) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// An empty value in the file counts as absent and lets the fallback answer.
std::optional<std::string> Lookup(const DeploymentSettings& pSettings, const std::string& pKey) {
    if (auto value = Environment(EnvironmentNameOf(pKey))) return std::string(Strings::Trim(*value));
    const auto found = pSettings.fileValues.find(pKey);
    if (found != pSettings.fileValues.end() && !found->second.empty()) return found->second;
    const auto fallback = pSettings.fallbacks.find(pKey);
    if (fallback != pSettings.fallbacks.end() && !fallback->second.empty()) return fallback->second;
    return std::nullopt;
}

// Drops all trailing slashes: "host//" becomes "host".
std::string Origin(std::string pValue) {
    while (!pValue.empty() && pValue.back() == '/') pValue.pop_back();
    return pValue;
}

bool IsApiKeyForm(const std::string& pKey) {
    return pKey.size() == 32 && std::all_of(pKey.begin(), pKey.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void ReadLines(std::istream& pIn, std::map<std::string, std::string>& pValues) {
    std::string line;
    while (std::getline(pIn, line)) {
        // entry is a view into line, valid until the next getline, hence the string copies stored
        // in the map.
        const std::string_view entry = Strings::Trim(line);
        if (entry.empty() || entry[0] == '#') continue;
        const auto separator = entry.find('=');
        if (separator == std::string_view::npos) continue;
        // The first '=' separates, so a value may contain more of them: "a = b=c" stores "b=c"
        // under "a". A repeated key keeps its last value.
        pValues[std::string(Strings::Trim(entry.substr(0, separator)))] = std::string(Strings::Trim(entry.substr(separator + 1)));
    }
}

// The settings file's values; pSource names where they came from, for the warning.
DeploymentSettings Read(std::string& pSource) {
    DeploymentSettings settings;
    // A given text replaces the settings file entirely; the two are not merged.
    if (const auto& given = Given()) {
        std::istringstream in(given->text);
        ReadLines(in, settings.fileValues);
        settings.fallbacks = given->fallbacks;
        pSource = given->source;
        return settings;
    }
    const fs::path folder = ConfigFolder();
    pSource = folder.empty() ? std::string("tessary.conf") : (folder / "tessary.conf").string();
    if (!folder.empty()) {
        // A file that cannot be opened yields no lines, so its settings simply count as missing.
        std::ifstream in(folder / "tessary.conf");
        ReadLines(in, settings.fileValues);
    }
    return settings;
}

// Callers hold SettingsMutex(), which is not recursive, so nothing called from here may go through
// Settings() or it would block on itself. Missing settings are gathered into a single warning.
DeploymentSettings Load() {
    std::string source;
    DeploymentSettings settings = Read(source);

    std::vector<std::string> missing;
    if (auto value = Lookup(settings, "server_prod")) {
        settings.serverProd = Origin(*value);
    } else {
        settings.serverProd = AppSettings::kFakeServerProd;
        missing.push_back("server_prod");
    }
    if (auto value = Lookup(settings, "server_staging")) {
        settings.serverStaging = Origin(*value);
    } else {
        settings.serverStaging = AppSettings::kFakeServerStaging;
        missing.push_back("server_staging");
    }
    if (auto value = Lookup(settings, "api_key")) {
        settings.apiKey = *value;
        // The key itself is never logged.
        if (!IsApiKeyForm(settings.apiKey)) Log::Warning("AppSettings: api_key is not 32 lower-case hexadecimal characters");
    } else {
        settings.apiKey = AppSettings::kFakeAPIKey;
        missing.push_back("api_key");
    }
    if (!missing.empty()) {
        std::string names;
        for (const auto& key : missing) names += (names.empty() ? "" : ", ") + key + " (" + EnvironmentNameOf(key) + ")";
        Log::Warning("AppSettings: no deployment setting for " + names + " in the environment or in " + source +
                     "; using local placeholders, the server will not answer");
    }
    return settings;
}

const DeploymentSettings& Settings() {
    std::lock_guard lock(SettingsMutex());
    if (!Loaded()) Loaded() = Load();
    return *Loaded();
}

}  // namespace

// Built during static initialisation; kLanguageCodes is constexpr and therefore ready by then. The
// table's order becomes the order of this list.
const std::vector<SystemLanguage> AppSettings::availableLanguage = [] {
    std::vector<SystemLanguage> languages;
    for (const auto& [language, code] : kLanguageCodes) languages.push_back(language);
    return languages;
}();

const std::string& AppSettings::APIKey() { return Settings().apiKey; }

std::string AppSettings::serverHost() {
    // Environment here is the class's member, which hides the file-local function of the same
    // name.
    switch (Environment) {
    case Environments::STAGING: return Settings().serverStaging;
    case Environments::PROD: return Settings().serverProd;
    default: return "Unknow environnement";
    }
}

std::string AppSettings::LanguageSystemToString(SystemLanguage pLanguage) {
    for (const auto& [language, code] : kLanguageCodes) {
        if (language == pLanguage) return code;
    }
    return "en";
}

// The match is exact and case-sensitive, so "FR" gives English, as does the ISO code "el", because
// Greek is "gr" in the table.
SystemLanguage AppSettings::StringToSystemLanguage(const std::string& pCode) {
    for (const auto& [language, code] : kLanguageCodes) {
        if (pCode == code) return language;
    }
    return SystemLanguage::English;
}

// The text the server knows the app by; the desktop build keeps it too.
std::string AppSettings::CurrentDevice() { return "android"; }

void AppSettings::SetIPhoneXBorders(RectTransform& pRect) {
    if (Screen::width <= 0 || Screen::height <= 0) return;
    const float width = static_cast<float>(Screen::width);
    const float height = static_cast<float>(Screen::height);
    const float aspect = width / height;
    // Narrower screens keep their anchors: 1920 x 1080 has an aspect of about 1.78 and is left
    // alone.
    if (aspect < 2.15f) return;
    // The safe area of the reference wide screen, in pixels.
    constexpr float x = 130.0f, y = 50.0f, safeWidth = 2176.0f, safeHeight = 1075.0f;
    // Anchors are fractions of the screen. At 2436 x 1125 (aspect about 2.165) the minimum is
    // about (0.053, 0.044) and the maximum about (0.947, 1.0), since 130 + 2176 = 2306 and 50 +
    // 1075 = 1125.
    pRect.anchorMin = Vector2{x / width, y / height};
    pRect.anchorMax = Vector2{(x + safeWidth) / width, (y + safeHeight) / height};
}

std::string AppSettings::Deployment(const std::string& pKey, const std::string& pDefault) {
    const auto value = Lookup(Settings(), pKey);
    return value ? *value : pDefault;
}

// Passing nullopt goes back to the settings file. The source is exchanged and loaded under one
// lock, so no caller of Settings() can fill the cache from the old source in between.
void AppSettings::UseDeploymentText(std::optional<DeploymentText> pGiven) {
    std::lock_guard lock(SettingsMutex());
    Given() = std::move(pGiven);
    Loaded() = Load();
}

// Reads the current source again; a text given earlier stays in force.
void AppSettings::ReloadDeploymentSettings() {
    std::lock_guard lock(SettingsMutex());
    Loaded() = Load();
}
