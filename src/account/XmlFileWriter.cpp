/*
 * Turns a sequence of Open, Text, StringList and Close calls either into UTF-16 XML bytes or, when
 * fingerprinting, into four hash lanes that Fingerprint folds into one number. In byte mode,
 * markup is widened by Ascii and values go through Escaped, both appending to the same buffer. A
 * start tag stays unfinished until the next call shows whether the element has content. Open and
 * Close must pair up, because depth and the stack of open names produce the indentation and end
 * tags. AppendKept splits the output into pieces, so that large kept fragments are referenced
 * instead of copied.
 */
#include "account/XmlFileWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Multiplying this by a character repeats it in all eight bytes: '&' (0x26) gives
// 0x2626262626262626.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

constexpr std::uint64_t Rotate(std::uint64_t pWord, int pBits) { return pWord << pBits | pWord >> (64 - pBits); }
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Whether any byte of the word is zero; exact as a yes or no.
constexpr std::uint64_t HasZeroByte(std::uint64_t pWord) { return (pWord - kOnes) & ~pWord & kHighBits; }

// Whether eight bytes of text need more than widening: a byte below 32 or past
// 127, or one of & < > " (the characters either context escapes).
bool NeedsCare(std::uint64_t pWord) {
    // Each test turns the bytes it looks for into zeros. Masking with 0xE0 clears a byte below 32,
    // so a tab (0x09) becomes 0, and XOR with a repeated character clears the bytes equal to it.
    return ((pWord & kHighBits) | HasZeroByte(pWord & 0xE0E0E0E0E0E0E0E0ULL) | HasZeroByte(pWord ^ (kOnes * '&')) |
            HasZeroByte(pWord ^ (kOnes * '<')) | HasZeroByte(pWord ^ (kOnes * '>')) | HasZeroByte(pWord ^ (kOnes * '"'))) != 0;
}

// Four bytes spread over four 16-bit lanes.
std::uint64_t Spread(std::uint64_t pFour) {
    // For "ABCD", loaded as 0x44434241, this step gives 0x0000444300004241 and the next
    // 0x0044004300420041, which lies in little-endian memory as A, 0, B, 0, C, 0, D, 0.
    pFour = (pFour | pFour << 16) & 0x0000FFFF0000FFFFULL;
    return (pFour | pFour << 8) & 0x00FF00FF00FF00FFULL;
}

// Low byte first, as UTF-16 little-endian needs. The unit must fit 16 bits, so callers mask values
// that could exceed them.
void PutUnit(std::string& pBytes, std::uint32_t pUnit) {
    pBytes += static_cast<char>(pUnit & 0xFF);
    pBytes += static_cast<char>(pUnit >> 8);
}

// As the document writer's UTF-8 decoder: a code point of up to four bytes
// whose continuation bytes are there, else the lead byte is skipped; values
// are taken as they decode (surrogates, overlong forms included).
std::size_t PutCodePoint(std::string& pBytes, const unsigned char* pAt, std::size_t pLeft) {
    const unsigned lead = pAt[0];
    const auto continues = [pAt](int pIndex) { return (pAt[pIndex] & 0xC0) == 0x80; };
    // The subtraction is unsigned, so a lead below 0xC0 wraps to a huge number and one comparison
    // covers both ends of the range. The length is checked before continues reads further bytes.
    if (lead - 0xC0 < 0x20 && pLeft >= 2 && continues(1)) {
        // C3 A9 gives 3 << 6 | 0x29 = 0xE9.
        PutUnit(pBytes, ((lead & ~0xC0u) << 6) | (pAt[1] & 0x3F));
        return 2;
    }
    if (lead - 0xE0 < 0x10 && pLeft >= 3 && continues(1) && continues(2)) {
        PutUnit(pBytes, (((lead & ~0xE0u) << 12) | ((pAt[1] & 0x3Fu) << 6) | (pAt[2] & 0x3F)) & 0xFFFF);
        return 3;
    }
    if (lead - 0xF0 < 0x08 && pLeft >= 4 && continues(1) && continues(2) && continues(3)) {
        const std::uint32_t code = ((lead & ~0xF0u) << 18) | ((pAt[1] & 0x3Fu) << 12) | ((pAt[2] & 0x3Fu) << 6) | (pAt[3] & 0x3F);
        // Code points past 0xFFFF become a surrogate pair: F0 9F 98 80 decodes to 0x1F600, less
        // 0x10000 is 0xF600, which gives 0xD83D and 0xDE00. The mask keeps the first unit within
        // 16 bits when an overlong form decodes below 0x10000.
        PutUnit(pBytes, (0xD800 + ((code - 0x10000) >> 10)) & 0xFFFF);
        PutUnit(pBytes, 0xDC00 + ((code - 0x10000) & 0x3FF));
        return 4;
    }
    // Nothing is written, but the returned 1 moves the caller past the byte, so its loop still
    // ends.
    return 1;
}

void PutEscape(std::string& pBytes, unsigned char pChar, bool pInAttribute) {
    const auto ascii = [&pBytes](std::string_view pText) {
        for (char c : pText) PutUnit(pBytes, static_cast<unsigned char>(c));
    };
    switch (pChar) {
    case '&': ascii("&amp;"); return;
    case '<': ascii("&lt;"); return;
    case '>': ascii(pInAttribute ? ">" : "&gt;"); return;
    case '"': ascii(pInAttribute ? "&quot;" : "\""); return;
    default: break;
    }
    // Control characters; tab and line ends only inside attributes.
    if (!pInAttribute && (pChar == '\t' || pChar == '\n' || pChar == '\r')) {
        PutUnit(pBytes, pChar);
        return;
    }
    // Two digits are enough because Escaped sends just characters below 32 this far; a tab in an
    // attribute becomes "&#09;".
    const char code[] = {'&', '#', static_cast<char>('0' + pChar / 10), static_cast<char>('0' + pChar % 10), ';'};
    ascii(std::string_view(code, sizeof code));
}

}  // namespace

XmlFileWriter::XmlFileWriter() {
    bytes = "\xFF\xFE";
    Ascii(R"(<?xml version="1.0" encoding="utf-16"?>)");
}

XmlFileWriter::XmlFileWriter(int pDepth) : depth(pDepth) {}

XmlFileWriter XmlFileWriter::Fragment(int pDepth) { return XmlFileWriter(pDepth); }

XmlFileWriter XmlFileWriter::Fingerprinting() {
    XmlFileWriter writer(0);
    writer.fingerprinting = true;
    return writer;
}

XmlFileWriter XmlFileWriter::IdentityFingerprinting() {
    XmlFileWriter writer = Fingerprinting();
    writer.byIdentity = true;
    return writer;
}

std::uint64_t XmlFileWriter::Fingerprint() const {
    // The different rotations keep lanes with equal contents from cancelling each other out in the
    // XOR. The lanes stay as they are, so more can be mixed in afterwards.
    std::uint64_t hash = lanes[0] ^ Rotate(lanes[1], 17) ^ Rotate(lanes[2], 31) ^ Rotate(lanes[3], 47);
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    return hash;
}

// The length, then the text in blocks of four words, one word per lane, so
// that the four multiplications run side by side; the tail pads with zeros.
void XmlFileWriter::Mix(std::string_view pText) {
    const auto mixWord = [](std::uint64_t& pLane, std::uint64_t pWord) {
        pLane = Rotate((pLane ^ pWord) * kMultiplier, 29);
    };
    // Mixing the length first separates texts that the zero padding would make equal, and keeps
    // "ab" then "c" apart from "a" then "bc".
    mixWord(lanes[0], pText.size());
    const char* at = pText.data();
    std::size_t left = pText.size();
    for (; left >= 32; left -= 32, at += 32) {
        std::uint64_t words[4];
        std::memcpy(words, at, sizeof words);
        for (int lane = 0; lane < 4; ++lane) mixWord(lanes[lane], words[lane]);
    }
    // The tail round runs even with nothing left. A text of 70 bytes takes two full rounds, then a
    // tail of 6 bytes and 26 zeros.
    std::uint64_t tail[4] = {};
    std::memcpy(tail, at, left);
    for (int lane = 0; lane < 4; ++lane) mixWord(lanes[lane], tail[lane]);
}

void XmlFileWriter::Open(std::string_view pName, const Attributes& pAttributes) {
    if (fingerprinting) {
        Mix("<");
        Mix(pName);
        for (const auto& [name, value] : pAttributes) {
            Mix(name);
            Mix(value);
        }
        ++depth;
        return;
    }
    EndPendingStart();
    NewLine();
    Ascii("<");
    Ascii(pName);
    for (const auto& [name, value] : pAttributes) {
        Ascii(" ");
        Ascii(name);
        Ascii("=\"");
        Escaped(value.substr(0, value.find('\0')), true);
        Ascii("\"");
    }
    startPending = true;
    // Stored as a view, so the caller's name must stay alive until the matching Close writes it
    // again.
    lstOpenNames.push_back(pName);
    ++depth;
}

void XmlFileWriter::Close() {
    // Lowered before NewLine runs, so that the end tag lines up with its start tag.
    --depth;
    if (fingerprinting) {
        Mix(">");
        return;
    }
    const std::string_view name = lstOpenNames.back();
    lstOpenNames.pop_back();
    if (startPending) {
        startPending = false;
        Ascii(" />");
        return;
    }
    NewLine();
    Ascii("</");
    Ascii(name);
    Ascii(">");
}

void XmlFileWriter::Text(std::string_view pName, std::string_view pValue) {
    if (fingerprinting) {
        Mix(pName);
        Mix(pValue);
        return;
    }
    EndPendingStart();
    NewLine();
    Ascii("<");
    Ascii(pName);
    // Tested before the cut at NUL: a value that starts with a NUL is not empty here and gives a
    // start and an end tag with nothing between.
    if (pValue.empty()) {
        Ascii(" />");
        return;
    }
    Ascii(">");
    Escaped(pValue.substr(0, pValue.find('\0')), false);
    Ascii("</");
    Ascii(pName);
    Ascii(">");
}

void XmlFileWriter::StringList(std::string_view pName, const std::vector<std::string>& pItems) {
    Open(pName);
    for (const std::string& item : pItems) Text("string", item);
    Close();
}

void XmlFileWriter::StringList(std::string_view pName, const RecordList& pItems) {
    if (byIdentity) {
        // The raw pointer values are hashed as bytes. Equal texts held in different records
        // therefore give a different fingerprint, which costs a caller a fresh encoding but not a
        // wrong match.
        std::vector<const void*> identities(pItems.size());
        for (std::size_t i = 0; i < pItems.size(); ++i) identities[i] = pItems.Shared(i).get();
        Mix("[");
        Mix(pName);
        Mix(std::string_view(reinterpret_cast<const char*>(identities.data()), identities.size() * sizeof(const void*)));
        return;
    }
    Open(pName);
    for (const std::string& item : pItems) Text("string", item);
    Close();
}

void XmlFileWriter::AppendKept(std::string_view pFragmentBytes) {
    // The fragment is content of the open element, so the start tag needs its ">" before the bytes
    // are set aside.
    EndPendingStart();
    // One written piece goes in per kept one, even an empty one between two adjacent fragments.
    // This keeps the writer's own pieces at even indexes, which UserDataFile::Build relies on.
    lstWritten.push_back(std::move(bytes));
    bytes.clear();
    lstKept.push_back(pFragmentBytes);
}

std::vector<std::string_view> XmlFileWriter::Pieces() const {
    std::vector<std::string_view> pieces;
    for (std::size_t i = 0; i < lstKept.size(); ++i) {
        pieces.push_back(lstWritten[i]);
        pieces.push_back(lstKept[i]);
    }
    // The views point into this writer's strings and the callers' fragments, so further writing or
    // taking the bytes can invalidate them.
    pieces.push_back(bytes);
    return pieces;
}

std::string XmlFileWriter::TakeBytes() {
    // Without kept fragments the buffer is moved out, not copied, so the writer should not be
    // written to afterwards.
    if (lstKept.empty()) return std::move(bytes);
    std::string all;
    for (std::string_view piece : Pieces()) all.append(piece);
    return all;
}

void XmlFileWriter::EndPendingStart() {
    if (!startPending) return;
    startPending = false;
    Ascii(">");
}

void XmlFileWriter::NewLine() {
    // The declaration and the root are one line apart; a fragment starts with its own line break.
    Ascii("\n");
    for (int level = 0; level < depth; ++level) Ascii("  ");
}

void XmlFileWriter::Ascii(std::string_view pText) {
    char wide[128];
    while (!pText.empty()) {
        // The 128-byte buffer holds 64 characters a round. There is no escaping here, so it suits
        // markup and names but not values.
        const std::size_t count = std::min(pText.size(), sizeof wide / 2);
        for (std::size_t i = 0; i < count; ++i) {
            wide[2 * i] = pText[i];
            wide[2 * i + 1] = '\0';
        }
        bytes.append(wide, 2 * count);
        pText.remove_prefix(count);
    }
}

void XmlFileWriter::Escaped(std::string_view pText, bool pInAttribute) {
    // Widened through a small buffer that stays in the cache, appended in blocks.
    constexpr std::size_t kChunk = 4096;
    // The 16 spare bytes let the word loop test the limit once per step: a write that starts just
    // below kChunk still fits.
    char chunk[kChunk + 16];
    char* out = chunk;
    const auto flush = [&] {
        bytes.append(chunk, static_cast<std::size_t>(out - chunk));
        out = chunk;
    };
    const auto* at = reinterpret_cast<const unsigned char*>(pText.data());
    const auto* const end = at + pText.size();
    while (at < end) {
        // Eight plain bytes at a time, widened in two words.
        while (end - at >= 8 && out < chunk + kChunk) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            // The byte steps below then advance one character at a time, and the word loop is
            // tried again after each.
            if (NeedsCare(word)) break;
            const std::uint64_t low = Spread(word & 0xFFFFFFFF), high = Spread(word >> 32);
            std::memcpy(out, &low, sizeof low);
            std::memcpy(out + 8, &high, sizeof high);
            out += 16;
            at += 8;
        }
        if (out >= chunk + kChunk) flush();
        if (at == end) break;
        const unsigned char c = *at;
        if (c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"') {
            out[0] = static_cast<char>(c);
            out[1] = '\0';
            out += 2;
            ++at;
            continue;
        }
        // Escapes and other characters go straight to the bytes.
        flush();
        if (c >= 0x80) {
            at += PutCodePoint(bytes, at, static_cast<std::size_t>(end - at));
        } else {
            PutEscape(bytes, c, pInAttribute);
            ++at;
        }
    }
    // Plain characters still waiting in the chunk would be lost without this.
    flush();
}
