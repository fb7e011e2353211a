#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "account/RecordList.h"

// The record files' bytes written straight from the records, the same bytes
// the document writer of XmlForm gives for the same elements (UTF-16
// little-endian with a byte-order mark, the declaration, two spaces per level,
// "<Name />" for an element with nothing in it, no line break after the
// root's end tag), without building a document: a file of drawings runs to
// megabytes. Texts are UTF-8; they are escaped and converted as the document
// writer does, also where they are not valid UTF-8.
//
// A fragment writer writes elements at a given depth only (no mark, no
// declaration); its bytes can be kept and appended to a later file at that depth.
class XmlFileWriter {
public:
    using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

    // A whole file: the byte-order mark and the declaration.
    XmlFileWriter();
    // A fragment whose first element sits at pDepth.
    static XmlFileWriter Fragment(int pDepth);
    // A writer that keeps no bytes, only a 64-bit fingerprint of every name,
    // attribute and text it is given, in order: what a kept fragment must
    // still match to be written again unchanged.
    static XmlFileWriter Fingerprinting();
    // The same, but a list of shared records is taken by the identity of its
    // records, not their text: as cheap as a look at the pointers, and exact as
    // long as the caller keeps the records of the fingerprint it compares with
    // alive (records never change, and a live one's address is its own).
    static XmlFileWriter IdentityFingerprinting();
    std::uint64_t Fingerprint() const;

    // <pName attributes>, children, </pName>; "<pName ... />" when nothing came in between.
    void Open(std::string_view pName, const Attributes& pAttributes = {});
    void Close();
    // <pName>pValue</pName>, or <pName /> for an empty text. A text ends at a NUL.
    void Text(std::string_view pName, std::string_view pValue);
    // One element holding one <string> per item.
    void StringList(std::string_view pName, const std::vector<std::string>& pItems);
    void StringList(std::string_view pName, const RecordList& pItems);
    // The bytes of a fragment written at the current depth, kept by the caller
    // (not copied) until the pieces have been written out.
    void AppendKept(std::string_view pFragmentBytes);

    int Depth() const { return depth; }
    // What was written, in order: the writer's own bytes and the kept fragments.
    std::vector<std::string_view> Pieces() const;
    // All of it as one text.
    std::string TakeBytes();
    // Room for this many more bytes, so that a large file is not copied as it grows.
    void Reserve(std::size_t pBytes) {
        if (!fingerprinting) bytes.reserve(bytes.size() + pBytes);
    }

private:
    explicit XmlFileWriter(int pDepth);
    void Mix(std::string_view pText);
    void EndPendingStart();
    void NewLine();
    void Ascii(std::string_view pText);
    void Escaped(std::string_view pText, bool pInAttribute);

    // The bytes since the last kept fragment; lstWritten[i] comes before lstKept[i].
    std::string bytes;
    std::vector<std::string> lstWritten;
    std::vector<std::string_view> lstKept;
    int depth = 0;
    // An element whose start tag still lacks its ">" (it may yet become "<Name />").
    bool startPending = false;
    bool fingerprinting = false;
    bool byIdentity = false;
    std::uint64_t lanes[4] = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL, 0xA4093822299F31D0ULL, 0x082EFA98EC4E6C89ULL};
    std::vector<std::string_view> lstOpenNames;
};
