// The translation table is a text resource of the app's assets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzEnvironment.h"
#include "services/TranslationManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnvironment::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    const std::string_view text(reinterpret_cast<const char*>(pData), pSize);
    TranslationManager& translations = TranslationManager::Instance();
    translations.LoadTable(text);
    const int languages = static_cast<int>(translations.tabLanguages.size());
    // The count is read after the load, so each index passed on belongs to a language of the table
    // just read.
    for (int index = 0; index < languages; ++index) {
        translations.SetLanguage(index, false);
        for (const auto& item : translations.lstTranslationItems) {
            TranslationManager::ToUpper(translations.Translate(item.textId));
        }
        translations.Translate("");
    }
    // substr shortens to what is there, so text of zero or one byte is no error. The std::string
    // picks the overload by code instead of the one by index, with a code the table may well not
    // have.
    translations.SetLanguage(std::string(text.substr(0, 2)), false);
    translations.Translate("home_drawings");
    return 0;
}
