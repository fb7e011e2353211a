/*
 * Answers text lookups from a table held in memory and tells subscribers when the language
 * changes. The first Instance() call picks a language code from the preferences or the device,
 * loads the table and then selects the column for that code. Translate reads that column by index,
 * so the code and the index are separate state that SetLanguage has to keep in step. ToUpper
 * stands apart: it decodes UTF-8, maps each code point and encodes it again.
 */
#include "services/TranslationManager.h"

#include <locale.h>
#include <wctype.h>

#include "engine/Strings.h"
#include "engine/platform/PlatformServices.h"

namespace {

std::unique_ptr<TranslationManager>& Holder() {
    // A function-local static is built on first use, so the holder is ready whichever code asks
    // first.
    static std::unique_ptr<TranslationManager> instance;
    return instance;
}

// The device language as a first default: six languages are offered first.
std::string DeviceDefaultCode() {
    if (!PlatformServices::Current().device) return "en";
    switch (PlatformServices::Current().device->Language()) {
    case SystemLanguage::English: return "en";
    case SystemLanguage::French: return "fr";
    case SystemLanguage::Spanish: return "es";
    case SystemLanguage::Portuguese: return "pt";
    case SystemLanguage::Italian: return "it";
    case SystemLanguage::German: return "de";
    default: return "en";
    }
}

// Writes one code point as one to four bytes, with six bits in each byte after the first. 0xE9
// becomes 0xC3 0xA9: the top bits 3 go into the lead byte, the low bits 0x29 into the next.
void AppendUtf8(std::string& pOut, char32_t pCode) {
    if (pCode < 0x80) {
        pOut += static_cast<char>(pCode);
    } else if (pCode < 0x800) {
        pOut += static_cast<char>(0xC0 | (pCode >> 6));
        pOut += static_cast<char>(0x80 | (pCode & 0x3F));
    } else if (pCode < 0x10000) {
        pOut += static_cast<char>(0xE0 | (pCode >> 12));
        pOut += static_cast<char>(0x80 | ((pCode >> 6) & 0x3F));
        pOut += static_cast<char>(0x80 | (pCode & 0x3F));
    } else {
        pOut += static_cast<char>(0xF0 | (pCode >> 18));
        pOut += static_cast<char>(0x80 | ((pCode >> 12) & 0x3F));
        pOut += static_cast<char>(0x80 | ((pCode >> 6) & 0x3F));
        pOut += static_cast<char>(0x80 | (pCode & 0x3F));
    }
}

// The C library's Unicode case table, without touching the process locale.
locale_t Utf8Locale() {
    // Created once and kept for the life of the process. If it cannot be created it is null, and
    // UpperOf then leaves letters outside ASCII unchanged.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

char32_t UpperOf(char32_t pCode) {
    // ASCII letters need no locale: 'a' (97) minus 32 is 'A' (65). The mapping gives one code
    // point for one, so "ß" does not grow into "SS".
    if (pCode >= 'a' && pCode <= 'z') return pCode - 32;
    if (pCode < 0x80) return pCode;
    if (locale_t locale = Utf8Locale()) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(pCode), locale));
    return pCode;
}

}  // namespace

TranslationManager& TranslationManager::Instance() {
    auto& instance = Holder();
    if (!instance) {
        instance.reset(new TranslationManager());
        IPreferences* preferences = PlatformServices::Current().preferences.get();
        std::string code;
        if (preferences && preferences->HasKey("language")) {
            code = preferences->GetString("language", "");
        } else {
            code = DeviceDefaultCode();
            // Stores the device's choice, so later starts read it from the preferences even if the
            // device language changes.
            if (preferences) preferences->SetString("language", code);
        }
        // The table must be loaded before SetLanguage, which searches its header for the column of
        // the code.
        instance->Load();
        instance->SetLanguage(code, false);
    }
    return *instance;
}

void TranslationManager::ResetForTests() { Holder().reset(); }

bool TranslationManager::HasInstance() { return static_cast<bool>(Holder()); }

std::string TranslationManager::Translate(const std::string& pTextId) const {
    // A linear scan in file order: the first usable row answers.
    for (const auto& item : lstTranslationItems) {
        if (item.textId != pTextId) continue;
        // With the columns en and fr and the index at 1, a row holding just "Yes" or an empty
        // second cell answers "Yes" from the first column. A row without any translation is passed
        // over, so a later row with the same key can answer.
        if (currentLangIndex >= 0 && currentLangIndex < static_cast<int>(item.tabTraductions.size()) &&
            !item.tabTraductions[currentLangIndex].empty()) {
            return item.tabTraductions[currentLangIndex];
        }
        if (!item.tabTraductions.empty()) return item.tabTraductions.front();
    }
    return kNotFound;
}

void TranslationManager::SetLanguage(const std::string& pLanguageCode, bool pTriggerListeners) {
    currentLangCode = pLanguageCode;
    // An unknown code leaves the index alone. With the columns en and fr and the index at 1, "ja"
    // makes GetLanguageCode() return "ja" while Translate goes on reading column 1, the French
    // one.
    for (std::size_t i = 0; i < tabLanguages.size(); ++i) {
        if (tabLanguages[i] == pLanguageCode) {
            currentLangIndex = static_cast<int>(i);
            break;
        }
    }
    if (IPreferences* preferences = PlatformServices::Current().preferences.get()) preferences->SetString("language", currentLangCode);
    if (pTriggerListeners) TellLanguageChanged();
}

void TranslationManager::SetLanguage(int pLanguageIndex, bool pTriggerListeners) {
    currentLangIndex = pLanguageIndex;
    // An index outside the header is stored but leaves the code as it was; Translate then falls
    // back to each row's first column.
    if (pLanguageIndex >= 0 && pLanguageIndex < static_cast<int>(tabLanguages.size())) currentLangCode = tabLanguages[pLanguageIndex];
    if (pTriggerListeners) TellLanguageChanged();
}

void TranslationManager::TellLanguageChanged() {
    // A copy: an observer may unsubscribe while it is called.
    const auto observers = OnLanguageChanged;
    for (const auto& [id, observer] : observers) {
        if (observer) observer();
    }
}

TranslationManager::ObserverId TranslationManager::AddLanguageChangedObserver(StatusUpdateLanguageChanged methode) {
    // Handles start at 1, which lets subscribers use 0 for "not subscribed".
    const ObserverId id = nextObserverId++;
    OnLanguageChanged.emplace_back(id, std::move(methode));
    return id;
}

void TranslationManager::RemoveLanguageChangedObserver(ObserverId pObserver) {
    // An unknown handle removes nothing, so unsubscribing twice does no harm.
    std::erase_if(OnLanguageChanged, [pObserver](const auto& pEntry) { return pEntry.first == pObserver; });
}

void TranslationManager::Load() {
    std::string table;
    if (IResources* resources = PlatformServices::Current().resources.get()) {
        // A missing table is logged by the resources; every key then shows the
        // not-found text.
        if (auto text = resources->LoadText("Translations")) table = std::move(*text);
    }
    LoadTable(table);
}

void TranslationManager::LoadTable(std::string_view pTable) {
    // Clearing first makes a second load replace the table instead of adding to it. The current
    // index is not touched, so a table with other columns needs a SetLanguage call afterwards.
    tabLanguages.clear();
    lstTranslationItems.clear();
    const std::vector<std::string_view> lines = Strings::Split(pTable, '\n');
    if (lines.size() >= 3) {
        const std::vector<std::string_view> header = Strings::Split(lines[2], '\t');
        // A header of "key", "en", "fr" gives the languages en and fr at indexes 0 and 1. Dropping
        // the first cell here and in the rows below keeps both lists aligned. The cells are views
        // into pTable and are copied into strings.
        tabLanguages.assign(header.begin() + 1, header.end());
    }
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::vector<std::string_view> cells = Strings::Split(lines[i], '\t');
        TraductionItem item;
        item.textId = cells.front();
        item.tabTraductions.assign(cells.begin() + 1, cells.end());
        lstTranslationItems.push_back(std::move(item));
    }
}

std::string TranslationManager::ToUpper(const std::string& pText) {
    std::string out;
    out.reserve(pText.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(pText.data());
    const std::size_t size = pText.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        // The lead byte's top bits give the sequence length, 0 meaning that no sequence can start
        // here. For "é", 0xC3 gives length 2 and the bits 3; adding 0x29 from 0xA9 makes 0xE9,
        // whose capital 0xC9 is written as 0xC3 0x89.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // The size test comes before the loop below, so a sequence cut off at the end of the text
        // is not read past it.
        bool valid = length > 0 && i + length <= size;
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (int k = 1; valid && k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        if (!valid) {
            // Not UTF-8: the byte passes unchanged.
            out += static_cast<char>(lead);
            // Moves on by one byte only, so a valid character right after a broken one is still
            // recognized.
            ++i;
            continue;
        }
        AppendUtf8(out, UpperOf(code));
        i += static_cast<std::size_t>(length);
    }
    return out;
}
