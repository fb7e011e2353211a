#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

// Reads outside JSON text with a limit on nesting. Copying, comparing and
// writing a value recurse once per level, so a body of a few hundred
// kilobytes nested a hundred thousand deep would overflow the stack there;
// the reader refuses such text as soon as it goes too deep, before any of it
// is kept.
class BoundedJson {
public:
    // Arrays and objects inside one another; the app's messages use fewer than ten.
    static constexpr int kMaxDepth = 64;

    // The value, or a discarded one when the text is not JSON or nests deeper
    // than kMaxDepth (then pTooDeep, when given, is set).
    template <typename J>
    static J Parse(std::string_view pText, bool* pTooDeep = nullptr) {
        if (pTooDeep) *pTooDeep = false;
        try {
            return J::parse(pText.begin(), pText.end(), RefuseDeep<J>(), false);
        } catch (const TooDeep&) {
            if (pTooDeep) *pTooDeep = true;
            return J(J::value_t::discarded);
        }
    }

private:
    struct TooDeep {};

    template <typename J>
    static typename J::parser_callback_t RefuseDeep() {
        return [](int pDepth, typename J::parse_event_t pEvent, J&) {
            const bool opens =
                pEvent == J::parse_event_t::object_start || pEvent == J::parse_event_t::array_start;
            // Thrown rather than answered false: false keeps reading (and
            // stacking) the rest of the deep text only to drop it.
            if (opens && pDepth >= kMaxDepth) throw TooDeep{};
            return true;
        };
    }
};
