/*
 * Builds XML documents with pugixml, saves and parses them, and reads typed values back out of
 * their elements. The Add functions append children below the root that BeginDocument makes, and
 * ToFileBytes or ToText serialises the result. For reading, Parse or ParseOwnedBuffer fills a
 * document, Root checks its top element, and ForEachFirstChild hands the children to a callback
 * that picks a Read function. Bad values surface as XmlFormError, which ReadOrKeep either passes
 * on or, while a LenientReading exists on the thread, logs and swallows.
 */
#include "account/XmlForm.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "account/TextEncoding.h"
#include "engine/Log.h"
#include "engine/Strings.h"

namespace {

// pugixml delivers its output in chunks, so each call appends.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* pData, size_t pSize) override { out.append(static_cast<const char*>(pData), pSize); }
};

// pugixml ends the output with a line break after the root; the files end with
// the root's end tag.
std::string Save(const pugi::xml_document& pDocument, unsigned pFlags, pugi::xml_encoding pEncoding, std::string_view pFinalBreak) {
    StringWriter writer;
    pDocument.save(writer, "  ", pFlags, pEncoding);
    // The size test comes first because the subtraction would wrap around on output shorter than
    // the break.
    if (writer.out.size() >= pFinalBreak.size() &&
        std::string_view(writer.out).substr(writer.out.size() - pFinalBreak.size()) == pFinalBreak) {
        writer.out.resize(writer.out.size() - pFinalBreak.size());
    }
    // A member is not moved implicitly on return, so without std::move the whole text would be
    // copied.
    return std::move(writer.out);
}

std::int64_t ReadInteger(pugi::xml_node pElement, std::int64_t pMin, std::int64_t pMax) {
    std::string text = XmlForm::TrimmedValue(pElement);
    std::string_view digits = text;
    // std::from_chars does not accept a leading plus sign, so "+12" is read as "12".
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end must be reached, so "12a" is refused instead of read as 12. Numbers too large for 64
    // bits come back as an error, and the rest are held against the caller's range.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value < pMin || value > pMax) {
        throw XmlFormError(std::string("bad integer in <") + pElement.name() + ">");
    }
    return value;
}

// A counter instead of a flag, so that leaving an inner LenientReading does not end an outer one.
// Being per thread, it leaves strict reading on other threads alone.
thread_local int lenientDepth = 0;

}  // namespace

LenientReading::LenientReading() { ++lenientDepth; }
LenientReading::~LenientReading() { --lenientDepth; }
bool LenientReading::Active() { return lenientDepth > 0; }

// pRead should assign its target from the result of a Read function: the exception then leaves
// before the assignment and the old value stays. Other exception types pass through in either
// mode.
void XmlForm::ReadOrKeep(pugi::xml_node pElement, const std::function<void()>& pRead) {
    try {
        pRead();
    } catch (const XmlFormError& error) {
        if (!LenientReading::Active()) throw;
        Log::Warning(std::string("XmlForm: ") + error.what() + " (\"" + std::string(Strings::Trim(ReadString(pElement).value_or(""))) +
                     "\"); the default is kept");
    }
}

pugi::xml_node XmlForm::BeginDocument(pugi::xml_document& pDocument, const char* pRootName) {
    // Drops earlier content, so a reused document does not end up with two roots.
    pDocument.reset();
    pugi::xml_node declaration = pDocument.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-16";
    pugi::xml_node root = pDocument.append_child(pRootName);
    root.append_attribute("xmlns:xsi") = kXsiNamespace;
    root.append_attribute("xmlns:xsd") = kXsdNamespace;
    return root;
}

std::string XmlForm::ToFileBytes(const pugi::xml_document& pDocument) {
    // The length is given because the line break is two bytes in UTF-16, 0A 00, and the zero would
    // otherwise end the literal.
    return Save(pDocument, pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf16_le, std::string_view("\n\0", 2));
}

std::string XmlForm::ToText(const pugi::xml_document& pDocument) {
    // The declaration is saved as it stands and may still say utf-16 although these bytes are
    // UTF-8; Parse with pAsUtf8Text set fixes the encoding instead of detecting it.
    return Save(pDocument, pugi::format_indent, pugi::encoding_utf8, "\n");
}

namespace {
// Whitespace-only text is kept when it is an element's only content, so
// that a name of blanks reads back as written; indentation is dropped.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// UTF-8 of pLength bytes at the front of pBuffer, with a final zero as the
// parser's own conversion hands it over: in place the parser takes the last
// byte for its terminator.
bool ParseUtf8InPlace(pugi::xml_document& pDocument, char* pBuffer, std::size_t pLength) {
    // The buffer needs room for pLength + 1 bytes. From the load call on, the document owns it and
    // frees it, so callers must not free it even when parsing fails.
    pBuffer[pLength] = '\0';
    return static_cast<bool>(pDocument.load_buffer_inplace_own(pBuffer, pLength + 1, kParseOptions, pugi::encoding_utf8));
}

// The document releases an owned buffer with pugixml's deallocation function, so it has to come
// from the matching allocator.
char* Allocate(std::size_t pBytes) { return static_cast<char*>(pugi::get_memory_allocation_function()(pBytes)); }
void Free(char* pBuffer) { pugi::get_memory_deallocation_function()(pBuffer); }
}  // namespace

bool XmlForm::Parse(pugi::xml_document& pDocument, std::string_view pBytes, bool pAsUtf8Text) {
    const pugi::xml_encoding encoding = pAsUtf8Text ? pugi::encoding_utf8 : TextEncoding::Detect(pBytes);
    if (encoding == pugi::encoding_utf16_le) {
        // The record files: checked and converted in one pass into a buffer
        // that the document then owns and parses in place.
        char* buffer = Allocate(pBytes.size() / 2 * 3 + 1);
        if (!buffer) return false;
        // A two-byte unit becomes at most three UTF-8 bytes, and a surrogate pair four for its two
        // units, so the buffer fits the worst case plus the final zero: 10 bytes of input get 5 *
        // 3 + 1 = 16.
        const auto length = TextEncoding::Utf16LeToUtf8(pBytes, buffer);
        if (!length) {
            Free(buffer);
            return false;
        }
        return ParseUtf8InPlace(pDocument, buffer, *length);
    }
    // The parser would quietly change bytes that are not valid in the
    // encoding; such a text is refused like any malformed one.
    if (!TextEncoding::IsValid(pBytes, encoding)) return false;
    // load_buffer works on its own copy, so pBytes need not outlive the call.
    const pugi::xml_parse_result result = pDocument.load_buffer(pBytes.data(), pBytes.size(), kParseOptions, encoding);
    return static_cast<bool>(result);
}

// Takes over pBuffer on every path, by freeing it or by handing it to the document, so it must
// come from pugixml's allocator and the caller must not touch it afterwards. The text starts at
// pOffset, while the converted text is written from the front of the same buffer.
bool XmlForm::ParseOwnedBuffer(pugi::xml_document& pDocument, char* pBuffer, std::size_t pOffset, std::size_t pSize) {
    const std::string_view bytes(pBuffer + pOffset, pSize);
    if (TextEncoding::Detect(bytes) != pugi::encoding_utf16_le || pSize % 2 != 0) {
        const bool parsed = Parse(pDocument, bytes);
        // Freed after parsing because bytes is a view into it; the document holds its own storage
        // by then.
        Free(pBuffer);
        return parsed;
    }
    const std::size_t units = pSize / 2;
    const auto inPlace = TextEncoding::ConvertUtf16Le(bytes.data(), units, pBuffer, true);
    if (!inPlace.valid) {
        Free(pBuffer);
        return false;
    }
    if (!inPlace.roomRanOut) return ParseUtf8InPlace(pDocument, pBuffer, inPlace.written);
    // Many characters of three UTF-8 bytes: the rest goes to a buffer of its own.
    const std::size_t left = units - inPlace.unitsRead;
    // Room for what is already converted, the worst case of three bytes for each remaining unit,
    // and the final zero: 1000 bytes written and 200 units left ask for 1601.
    char* buffer = Allocate(inPlace.written + left * 3 + 1);
    if (!buffer) {
        Free(pBuffer);
        return false;
    }
    std::memcpy(buffer, pBuffer, inPlace.written);
    // Resumes at the first unread unit, which still lies in pBuffer, so that buffer can go just
    // after this call.
    const auto rest = TextEncoding::ConvertUtf16Le(bytes.data() + 2 * inPlace.unitsRead, left, buffer + inPlace.written, false);
    Free(pBuffer);
    if (!rest.valid) {
        Free(buffer);
        return false;
    }
    return ParseUtf8InPlace(pDocument, buffer, inPlace.written + rest.written);
}

pugi::xml_node XmlForm::Root(const pugi::xml_document& pDocument, const char* pRootName) {
    pugi::xml_node root = pDocument.document_element();
    // An empty node tests false, which lets callers treat a missing root and one of another name
    // alike.
    if (!root || std::strcmp(root.name(), pRootName) != 0) return {};
    return root;
}

void XmlForm::AddString(pugi::xml_node pParent, const char* pName, const std::optional<std::string>& pValue) {
    // An absent value writes no element at all, whereas an empty string writes <Name />, so the
    // two stay distinct in the file.
    if (pValue) AddText(pParent, pName, *pValue);
}

void XmlForm::AddText(pugi::xml_node pParent, const char* pName, std::string_view pValue) {
    pugi::xml_node element = pParent.append_child(pName);
    // An empty text stays an empty element, <Name />.
    if (!pValue.empty()) element.append_child(pugi::node_pcdata).set_value(pValue.data(), pValue.size());
}

void XmlForm::AddBool(pugi::xml_node pParent, const char* pName, bool pValue) { AddText(pParent, pName, pValue ? "true" : "false"); }

void XmlForm::AddInt(pugi::xml_node pParent, const char* pName, std::int64_t pValue) {
    AddText(pParent, pName, std::to_string(pValue));
}

void XmlForm::AddDateTime(pugi::xml_node pParent, const char* pName, const DateTime& pValue) {
    AddText(pParent, pName, pValue.ToRoundTripString());
}

void XmlForm::AddStringList(pugi::xml_node pParent, const char* pName, const std::vector<std::string>& pItems) {
    // Added before looking at the items, so an empty list still leaves its element behind.
    pugi::xml_node list = pParent.append_child(pName);
    for (const auto& item : pItems) AddText(list, "string", item);
}

void XmlForm::AddStringList(pugi::xml_node pParent, const char* pName, const RecordList& pItems) {
    pugi::xml_node list = pParent.append_child(pName);
    for (const auto& item : pItems) AddText(list, "string", item);
}

bool XmlForm::IsNil(pugi::xml_node pElement) {
    for (pugi::xml_attribute attribute : pElement.attributes()) {
        const std::string_view name = attribute.name();
        // Matches on the ending, whatever the prefix, so "xsi:nil" and "i:nil" both count. The
        // first such attribute decides.
        if (name == "nil" || (name.size() > 4 && name.substr(name.size() - 4) == ":nil")) {
            const std::string_view value = Strings::Trim(attribute.value());
            return value == "true" || value == "1";
        }
    }
    return false;
}

std::optional<std::string> XmlForm::ReadString(pugi::xml_node pElement) {
    if (IsNil(pElement)) return std::nullopt;
    std::string text;
    for (pugi::xml_node child : pElement.children()) {
        // Text can be split over several nodes, by a comment or a CDATA section for instance:
        // "ab<!--x-->cd" reads as "abcd". Child elements add nothing.
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

std::string XmlForm::TrimmedValue(pugi::xml_node pElement) {
    const auto text = ReadString(pElement);
    // Nil and empty both become an empty string here, which the integer and boolean readers then
    // refuse.
    return text ? std::string(Strings::Trim(*text)) : std::string();
}

bool XmlForm::ReadBool(pugi::xml_node pElement) {
    const std::string value = TrimmedValue(pElement);
    // The comparison is case-sensitive, so "True" throws.
    if (value == "true" || value == "1") return true;
    if (value == "false" || value == "0") return false;
    throw XmlFormError(std::string("bad boolean in <") + pElement.name() + ">");
}

std::int32_t XmlForm::ReadInt32(pugi::xml_node pElement) {
    // The range check on the 64-bit value comes before the cast, so no bits are lost.
    return static_cast<std::int32_t>(ReadInteger(pElement, INT32_MIN, INT32_MAX));
}

std::uint32_t XmlForm::ReadUInt32(pugi::xml_node pElement) {
    return static_cast<std::uint32_t>(ReadInteger(pElement, 0, UINT32_MAX));
}

DateTime XmlForm::ReadDateTime(pugi::xml_node pElement) {
    const auto value = DateTime::Parse(TrimmedValue(pElement));
    if (!value) throw XmlFormError(std::string("bad date-time in <") + pElement.name() + ">");
    return *value;
}

std::vector<std::string> XmlForm::ReadStringList(pugi::xml_node pElement, const char* pItemName) {
    std::vector<std::string> items;
    // A nil item becomes an empty string instead of being dropped, so later items keep their
    // positions.
    for (pugi::xml_node child : pElement.children(pItemName)) items.push_back(ReadString(child).value_or(""));
    return items;
}

void XmlForm::ForEachFirstChild(pugi::xml_node pParent,
                                const std::function<void(std::string_view, pugi::xml_node)>& pRead) {
    // The views point at names stored in the document, so pRead must not rename or remove the
    // children while this runs.
    std::vector<std::string_view> seen;
    for (pugi::xml_node child : pParent.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = child.name();
        // The first element of a name wins and later ones are skipped, so repeated items need
        // their own loop, as in ReadStringList. An exception from pRead ends the walk.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        pRead(name, child);
    }
}
