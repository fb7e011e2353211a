#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "account/DateTime.h"
#include "account/RecordList.h"

// A value that cannot be read ("yes" for a boolean, an unknown enumeration
// member): a document from the server that holds one is refused whole; in a
// file read leniently (LenientReading) the field keeps its default instead.
class XmlFormError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one XML form of the record files and of the KidState
// documents sent to the server:
// - UTF-16 little-endian with a byte-order mark (files), declaration
//   <?xml version="1.0" encoding="utf-16"?>, two spaces per level, LF line
//   ends, no line break after the root's end tag;
// - the root declares xmlns:xsi and xmlns:xsd;
// - a null string or object is left out, an empty string is an empty element,
//   booleans "true"/"false", integers decimal, enumerations by member name,
//   lists one element with one child per item, date-times in round-trip form.
// Readers take children in any order, ignore what they do not know, and take the
// first element of a name when it repeats.
// While one lives on a thread, values that do not read are defaulted rather
// than refused (see XmlForm::ReadOrKeep): the reading of the app's own files,
// where one bad value must not hide every drawing.
class LenientReading {
public:
    LenientReading();
    ~LenientReading();
    LenientReading(const LenientReading&) = delete;
    LenientReading& operator=(const LenientReading&) = delete;

    static bool Active();
};

class XmlForm {
public:
    static constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
    static constexpr const char* kXsdNamespace = "http://www.w3.org/2001/XMLSchema";

    // A fresh document: the declaration and the root with its namespace declarations.
    static pugi::xml_node BeginDocument(pugi::xml_document& pDocument, const char* pRootName);
    // The file bytes (UTF-16 LE with BOM) and the text form (UTF-8, no BOM).
    static std::string ToFileBytes(const pugi::xml_document& pDocument);
    static std::string ToText(const pugi::xml_document& pDocument);
    // Parses bytes in any encoding pugixml recognises (BOM or declaration) or,
    // for pAsUtf8Text, UTF-8 text. False on malformed XML.
    static bool Parse(pugi::xml_document& pDocument, std::string_view pBytes, bool pAsUtf8Text = false);
    // The same for pSize bytes at pBuffer + pOffset, a buffer from pugixml's
    // allocator that the document takes over (also on failure). UTF-16 LE is
    // converted in place, into the room before and over the bytes read.
    static bool ParseOwnedBuffer(pugi::xml_document& pDocument, char* pBuffer, std::size_t pOffset, std::size_t pSize);
    // The root element when it has that name, else an empty node.
    static pugi::xml_node Root(const pugi::xml_document& pDocument, const char* pRootName);

    // Writers; each appends one child element.
    static void AddString(pugi::xml_node pParent, const char* pName, const std::optional<std::string>& pValue);
    static void AddText(pugi::xml_node pParent, const char* pName, std::string_view pValue);
    static void AddBool(pugi::xml_node pParent, const char* pName, bool pValue);
    static void AddInt(pugi::xml_node pParent, const char* pName, std::int64_t pValue);
    static void AddDateTime(pugi::xml_node pParent, const char* pName, const DateTime& pValue);
    static void AddStringList(pugi::xml_node pParent, const char* pName, const std::vector<std::string>& pItems);
    static void AddStringList(pugi::xml_node pParent, const char* pName, const RecordList& pItems);

    // Readers of one element; they throw XmlFormError on a bad value.
    static bool IsNil(pugi::xml_node pElement);
    // The element's text (its character data and CDATA); none when xsi:nil.
    static std::optional<std::string> ReadString(pugi::xml_node pElement);
    static bool ReadBool(pugi::xml_node pElement);
    static std::int32_t ReadInt32(pugi::xml_node pElement);
    static std::uint32_t ReadUInt32(pugi::xml_node pElement);
    static DateTime ReadDateTime(pugi::xml_node pElement);
    // The texts of the children named pItemName; nil items read as empty texts.
    static std::vector<std::string> ReadStringList(pugi::xml_node pElement, const char* pItemName = "string");
    // The value text with the blanks XML allows around it removed.
    static std::string TrimmedValue(pugi::xml_node pElement);
    // Runs pRead, which reads one value of pElement. While a LenientReading
    // lives on this thread, a value that does not read is logged and pRead's
    // target keeps what it had; otherwise the XmlFormError goes on.
    static void ReadOrKeep(pugi::xml_node pElement, const std::function<void()>& pRead);

    // Calls pRead with the name and element of each child element whose name has
    // not come before, in document order: repeats are skipped.
    static void ForEachFirstChild(pugi::xml_node pParent,
                                  const std::function<void(std::string_view, pugi::xml_node)>& pRead);
};
