#include "account/SecretScrub.h"

#include <array>

namespace {
enum class Form { Utf8, Utf16LittleEndian, Utf16BigEndian };

// pText (ASCII) as the file's bytes would spell it.
std::string Spelled(std::string_view pText, Form pForm) {
    std::string out;
    for (char c : pText) {
        if (pForm == Form::Utf16BigEndian) out.push_back('\0');
        out.push_back(c);
        if (pForm == Form::Utf16LittleEndian) out.push_back('\0');
    }
    return out;
}

// The end of the element's text: the next tag's start, found on a character boundary.
std::size_t TextEnd(const std::string& pBytes, std::size_t pFrom, Form pForm) {
    const std::string open = Spelled("<", pForm);
    const std::size_t step = pForm == Form::Utf8 ? 1 : 2;
    for (std::size_t at = pFrom; at + open.size() <= pBytes.size(); at += step) {
        if (pBytes.compare(at, open.size(), open) == 0) return at;
    }
    // Cut inside the text: it runs to the end (less a lone odd byte).
    return pFrom + (pBytes.size() - pFrom) / step * step;
}

void Scrub(std::string& pBytes, std::string_view pElement, Form pForm) {
    const std::string tag = Spelled("<" + std::string(pElement) + ">", pForm);
    const std::size_t step = pForm == Form::Utf8 ? 1 : 2;
    for (std::size_t at = pBytes.find(tag); at != std::string::npos; at = pBytes.find(tag, at + step)) {
        // UTF-16 characters start on even offsets (after a two-byte mark or none).
        if (step == 2 && at % 2 != 0) continue;
        const std::size_t textStart = at + tag.size();
        pBytes.erase(textStart, TextEnd(pBytes, textStart, pForm) - textStart);
    }
}
}  // namespace

std::string SecretScrub::WithoutElementText(std::string_view pBytes, std::string_view pElement) {
    std::string bytes(pBytes);
    for (Form form : std::array{Form::Utf8, Form::Utf16LittleEndian, Form::Utf16BigEndian}) Scrub(bytes, pElement, form);
    return bytes;
}
