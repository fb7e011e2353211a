#include "parents/MailAddress.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "engine/Log.h"

namespace {
// The conditions test a look-ahead: PCRE2 reads "(?(")" as a named condition.
// Matched as UTF-8 with Unicode classes, so "letter or digit" and \w take
// every script's letters (josé, Анна), as an address typed by a parent may.
constexpr const char* kPattern =
    R"(^(?(?=")("[^"]+?"@)|(([\p{L}\p{N}]((\.(?!\.))|[-!#\$%&'\*\+/=\?\^`\{\}\|~\w])*)(?<=[\p{L}\p{N}])@))(?(?=\[)(\[(\d{1,3}\.){3}\d{1,3}\])|(([\p{L}\p{N}][-\w]*[\p{L}\p{N}]*\.)+[\p{L}\p{N}]{2,17}))$)";

struct CodeDeleter {
    void operator()(pcre2_code* pCode) const { pcre2_code_free(pCode); }
};

pcre2_code* Compiled() {
    static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED,
                                             PCRE2_CASELESS | PCRE2_DOLLAR_ENDONLY | PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
        if (!compiled) Log::Error("MailAddress: the pattern does not compile at " + std::to_string(offset));
        return std::unique_ptr<pcre2_code, CodeDeleter>(compiled);
    }();
    return code.get();
}
}  // namespace

bool MailAddress::IsMailValid(const std::string& pEmailAddress) {
    pcre2_code* code = Compiled();
    if (!code) return false;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(pEmailAddress.data()), pEmailAddress.size(), 0, 0, data, nullptr);
    pcre2_match_data_free(data);
    // Text that is not UTF-8 is refused like any other malformed address.
    if (result < PCRE2_ERROR_NOMATCH) Log::Warning("MailAddress: the address is not valid UTF-8; refused");
    return result >= 0;
}
