/*
 * Decides which encoding an XML file's bytes are in, checks them strictly against it, and turns
 * UTF-16 little-endian into UTF-8. Detection looks only at the start of the bytes, and the
 * validity check is a separate call that takes its result. The checks and the converter keep no
 * state between calls. Long runs of plain text go through wide steps that handle several units at
 * once, and a loop over single units settles whatever those steps leave. The UTF-16 check and the
 * converter apply the same surrogate rule, so they accept the same input.
 */
#include "account/TextEncoding.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Gives the declared name in lower case, or an empty string when there is no complete quoted name.
// For <?xml version="1.0" encoding='ISO-8859-1'?> it returns "iso-8859-1".
std::string DeclaredEncoding(std::string_view pBytes) {
    if (pBytes.substr(0, 5) != "<?xml") return "";
    // Without a "?>" the find gives npos, and substr then keeps the whole input.
    const std::string_view declaration = pBytes.substr(0, pBytes.find("?>"));
    const auto at = declaration.find("encoding");
    if (at == std::string_view::npos) return "";
    const auto open = declaration.find_first_of("\"'", at);
    if (open == std::string_view::npos) return "";
    // The closing quote must be the same character as the opening one, as XML allows either kind.
    const auto close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return "";
    std::string name(declaration.substr(open + 1, close - open - 1));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace

pugi::xml_encoding TextEncoding::Detect(std::string_view pBytes) {
    // substr clamps to the input's length, so input shorter than the prefix compares unequal
    // instead of being read past its end.
    const auto starts = [pBytes](std::string_view pPrefix) { return pBytes.substr(0, pPrefix.size()) == pPrefix; };
    // The explicit length 2 is needed because a string_view made from a plain literal ends at the
    // first zero byte, which would leave just "<" and match nearly every XML file.
    if (starts("\xFF\xFE") || starts(std::string_view("<\0", 2))) return pugi::encoding_utf16_le;
    if (starts("\xFE\xFF") || starts(std::string_view("\0<", 2))) return pugi::encoding_utf16_be;
    if (starts("\xEF\xBB\xBF")) return pugi::encoding_utf8;
    // Reached only when the first bytes showed no UTF-16, so the declaration can be searched as
    // single-byte text.
    const std::string declared = DeclaredEncoding(pBytes);
    if (declared == "iso-8859-1" || declared == "latin1") return pugi::encoding_latin1;
    return pugi::encoding_utf8;
}

bool TextEncoding::IsValid(std::string_view pBytes, pugi::xml_encoding pEncoding) {
    switch (pEncoding) {
    case pugi::encoding_utf16_le: return IsValidUtf16(pBytes, true);
    case pugi::encoding_utf16_be: return IsValidUtf16(pBytes, false);
    // Every byte value stands for a character in Latin-1, so there is nothing to reject.
    case pugi::encoding_latin1: return true;
    default: return IsValidUtf8(pBytes);
    }
}

// Reads a lead byte, takes the sequence length from its top bits, then gathers six bits from each
// continuation byte. Empty input is valid.
bool TextEncoding::IsValidUtf8(std::string_view pBytes) {
    std::size_t i = 0;
    const std::size_t size = pBytes.size();
    while (i < size) {
        const auto byte = static_cast<unsigned char>(pBytes[i]);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        if ((byte & 0xE0) == 0xC0) {
            length = 2;
            code = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            code = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            code = byte & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the input is refused here, before the loop below would
        // read past it.
        if (i + length > size) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(pBytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // kLeast is indexed by length. C0 80 gives 0, below the 0x80 that two bytes must reach; ED
        // A0 80 gives 0xD800, a surrogate; F4 90 80 80 gives 0x110000, past the end.
        if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

bool TextEncoding::IsValidUtf16(std::string_view pBytes, bool pLittleEndian) {
    if (pBytes.size() % 2 != 0) return false;
    // Only the byte holding a unit's high bits can mark a surrogate (0xD8 to 0xDF).
    const auto* bytes = reinterpret_cast<const unsigned char*>(pBytes.data());
    const std::size_t units = pBytes.size() / 2;
    const std::size_t high = pLittleEndian ? 1 : 0;
    // Four units at a time while none of them is a surrogate: the masked high
    // bits of a lane are 11011 only for one.
    constexpr std::uint64_t kTopBits = 0xF800F800F800F800ULL, kSurrogate = 0xD800D800D800D800ULL;
    constexpr std::uint64_t kLaneOne = 0x0001000100010001ULL, kLaneTop = 0x8000800080008000ULL;
    std::size_t i = 0;
    if (pLittleEndian) {
        for (; i + 4 <= units; i += 4) {
            std::uint64_t word;
            std::memcpy(&word, bytes + 2 * i, sizeof word);
            // The XOR turns a surrogate's lane into zero: 0xD83D masks to 0xD800 and becomes 0,
            // while 0x0041 becomes 0xD800.
            const std::uint64_t lanes = (word & kTopBits) ^ kSurrogate;
            // Nonzero exactly when some lane is zero. The break leaves i at the start of this
            // group, and the loop below checks the rest of the input unit by unit.
            if ((lanes - kLaneOne) & ~lanes & kLaneTop) break;
        }
    }
    for (; i < units; ++i) {
        const unsigned char top = bytes[2 * i + high];
        if ((top & 0xF8) != 0xD8) continue;
        // A high surrogate (0xD8 to 0xDB) followed by a low one (0xDC to 0xDF), nothing else.
        if (top >= 0xDC || i + 1 >= units) return false;
        const unsigned char next = bytes[2 * (i + 1) + high];
        if ((next & 0xFC) != 0xDC) return false;
        // Steps over the low surrogate, which would be refused as a lone one if the loop met it
        // next.
        ++i;
    }
    return true;
}

std::optional<std::size_t> TextEncoding::Utf16LeToUtf8(std::string_view pBytes, char* pOut) {
    if (pBytes.size() % 2 != 0) return std::nullopt;
    // Three bytes per unit are enough: a single unit needs at most three, and a surrogate pair
    // takes four for its two units. Out of place the converter never reports roomRanOut, so only
    // valid is checked.
    const Conversion conversion = ConvertUtf16Le(pBytes.data(), pBytes.size() / 2, pOut, false);
    if (!conversion.valid) return std::nullopt;
    return conversion.written;
}

// Each round tries sixteen units, then four, then one, so the wide steps resume after a non-ASCII
// character. In place, out must never pass the next unread unit, pIn + 2 * i.
TextEncoding::Conversion TextEncoding::ConvertUtf16Le(const char* pIn, std::size_t pUnits, char* pOut, bool pInPlace) {
    static_assert(std::endian::native == std::endian::little, "the word loop reads units in the host's order");
    const auto* bytes = reinterpret_cast<const unsigned char*>(pIn);
    char* out = pOut;
    std::size_t i = 0;
    Conversion conversion;
    // On an early stop pUnitsRead is the index of the unit that was not converted, and written
    // counts just the bytes of the units before it.
    const auto stop = [&](bool pValid, bool pRoomRanOut, std::size_t pUnitsRead) {
        conversion.valid = pValid;
        conversion.roomRanOut = pRoomRanOut;
        conversion.unitsRead = pUnitsRead;
        conversion.written = static_cast<std::size_t>(out - pOut);
        return conversion;
    };
    while (i < pUnits) {
#if defined(__SSE2__)
        // Sixteen units at a time while they are ASCII; both halves are read
        // before the sixteen bytes are written, which in place end before them.
        if (i + 16 <= pUnits) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * i));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * i + 16));
            const __m128i high = _mm_and_si128(_mm_or_si128(first, second), _mm_set1_epi16(static_cast<short>(0xFF80)));
            // Each zero lane compares as all ones and yields two mask bits, so 0xFFFF means that
            // all sixteen units are below 0x80.
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(first, second));
                out += 16;
                i += 16;
                continue;
            }
        }
#endif
        // The files are almost all ASCII: four units at a time while they are.
        // Each takes half its room, so in place the writing never catches up.
        if (i + 4 <= pUnits) {
            std::uint64_t word;
            std::memcpy(&word, bytes + 2 * i, sizeof word);
            if ((word & 0xFF80FF80FF80FF80ULL) == 0) {
                // Moves the low byte of unit k down to byte k: "ABCD" is read as
                // 0x0044004300420041 and packed as 0x44434241, which is stored as 41 42 43 44.
                const auto packed = static_cast<std::uint32_t>((word & 0xFF) | ((word >> 8) & 0xFF00) |
                                                               ((word >> 16) & 0xFF0000) | ((word >> 24) & 0xFF000000));
                std::memcpy(out, &packed, sizeof packed);
                out += 4;
                i += 4;
                continue;
            }
        }
        const std::size_t unitStart = i;
        const char32_t unit = bytes[2 * i] | static_cast<char32_t>(bytes[2 * i + 1]) << 8;
        ++i;
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
            continue;
        }
        // Up to four bytes, and (in place) never over a unit still to read.
        if (pInPlace && out + 4 > pIn + 2 * i) return stop(true, true, unitStart);
        if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | unit >> 6);
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            *out++ = static_cast<char>(0xE0 | unit >> 12);
            *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // A high surrogate (D800 to DBFF) followed by a low one (DC00 to DFFF), nothing else.
            if (unit > 0xDBFF || i >= pUnits) return stop(false, false, unitStart);
            const char32_t low = bytes[2 * i] | static_cast<char32_t>(bytes[2 * i + 1]) << 8;
            if (low < 0xDC00 || low > 0xDFFF) return stop(false, false, unitStart);
            ++i;
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
            const char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            *out++ = static_cast<char>(0xF0 | code >> 18);
            *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return stop(true, false, pUnits);
}
