#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Key lookup in the translation table, the current language and its
// persistence under the preference "language". One shared instance,
// created on first use, on the main thread.
//
// The table is the text resource "Translations": lines split at LF only (a CR
// stays in the last cell), lines 1 and 2 ignored, line 3 the header (first cell
// ignored, then the language codes), every later line a key and its
// translations in header order, cells split at TAB, nothing trimmed or quoted.
class TranslationManager {
public:
    struct TraductionItem {
        std::string textId;
        // One per language column, in tabLanguages order; may be fewer.
        std::vector<std::string> tabTraductions;
    };

    using StatusUpdateLanguageChanged = std::function<void()>;
    // Handle of a subscription, for RemoveLanguageChangedObserver.
    using ObserverId = int;

    static inline const std::string kNotFound = "[Translation not found]";

    // The first access reads the language (preference, else the device's), loads
    // the table and selects the language.
    static TranslationManager& Instance();
    // Drops the instance; the next Instance() builds a new one (tests install a
    // fresh platform each time).
    static void ResetForTests();
    // Whether the instance exists (components leaving late ask before they unsubscribe).
    static bool HasInstance();

    // The translation of pTextId in the current language, else the row's first
    // column, else the next row with that key; "[Translation not found]".
    std::string Translate(const std::string& pTextId) const;

    // By code: stored and persisted even when the table lacks it (the column then
    // stays where it was).
    void SetLanguage(const std::string& pLanguageCode, bool pTriggerListeners);
    void SetLanguage(const char* pLanguageCode, bool pTriggerListeners) { SetLanguage(std::string(pLanguageCode), pTriggerListeners); }
    // By column index (within tabLanguages); not persisted.
    void SetLanguage(int pLanguageIndex, bool pTriggerListeners);

    const std::string& GetLanguageCode() const { return currentLangCode; }
    int GetLanguageIndex() const { return currentLangIndex; }

    ObserverId AddLanguageChangedObserver(StatusUpdateLanguageChanged methode);
    void RemoveLanguageChangedObserver(ObserverId pObserver);

    // Reads the resource "Translations" (construction does it).
    void Load();
    // Reads a table text in the format above (Load() and the tests use it).
    void LoadTable(std::string_view pTable);

    // A UTF-8 text upper-cased letter by letter (Latin, Greek, Cyrillic ...), as
    // labels with toUpper show it.
    static std::string ToUpper(const std::string& pText);

    std::vector<std::string> tabLanguages;
    std::vector<TraductionItem> lstTranslationItems;

private:
    TranslationManager() = default;
    void TellLanguageChanged();

    int currentLangIndex = 0;
    std::string currentLangCode;
    std::vector<std::pair<ObserverId, StatusUpdateLanguageChanged>> OnLanguageChanged;
    // Unique across instances, so that a stale handle never removes another observer.
    static inline ObserverId nextObserverId = 1;
};
