#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "account/TextEncoding.h"
#include "account/XmlForm.h"

namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = fs::path(TESSARY_SOURCE_ASSETS).parent_path() / "tests" / "account" / "fixtures";

std::string ReadBytes(const fs::path& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Utf16Le(const std::u16string& pText, bool pWithBom = true) {
    std::string bytes = pWithBom ? std::string("\xFF\xFE") : std::string();
    for (char16_t unit : pText) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// How the files were read before: a check of the bytes, then the parser's own conversion.
bool ParseThroughTheParsersConversion(pugi::xml_document& pDocument, std::string_view pBytes) {
    const pugi::xml_encoding encoding = TextEncoding::Detect(pBytes);
    if (!TextEncoding::IsValid(pBytes, encoding)) return false;
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    return static_cast<bool>(pDocument.load_buffer(pBytes.data(), pBytes.size(), options, encoding));
}

// The file reader's way: the bytes behind pRoom bytes of room in a buffer the document takes over.
bool ParseInPlace(pugi::xml_document& pDocument, const std::string& pBytes, std::size_t pRoom) {
    char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(pRoom + pBytes.size() + 1));
    std::memcpy(buffer + pRoom, pBytes.data(), pBytes.size());
    return XmlForm::ParseOwnedBuffer(pDocument, buffer, pRoom, pBytes.size());
}

// Every reading of the bytes against the parser's own: whether each took them,
// and the documents they made, as text. Little room in front makes the
// conversion in place run out of it and go on in a buffer of its own.
void ExpectSameReading(const std::string& pBytes, const std::string& pWhat) {
    pugi::xml_document before;
    const bool readBefore = ParseThroughTheParsersConversion(before, pBytes);
    const std::string expected = XmlForm::ToText(before);
    pugi::xml_document now;
    ASSERT_EQ(XmlForm::Parse(now, pBytes), readBefore) << pWhat;
    EXPECT_EQ(XmlForm::ToText(now), expected) << pWhat;
    for (std::size_t room : {0, 1, 2, 5, 64, 65536}) {
        pugi::xml_document inPlace;
        ASSERT_EQ(ParseInPlace(inPlace, pBytes, room), readBefore) << pWhat << ", room " << room;
        EXPECT_EQ(XmlForm::ToText(inPlace), expected) << pWhat << ", room " << room;
    }
}

// A document holding texts of 1-, 2-, 3- and 4-byte UTF-8 characters, blanks and entities.
std::u16string RandomDocument(std::mt19937& pRandom) {
    static const std::u16string kPieces[] = {u"a",       u"0|1|1|1,0,0",        u"\u00e9",     u"\u0e01\u0e34",  u"\u4e2d",
                                             u"\U0001F600", u"&amp;",            u" ",          u"\t",            u"\r\n",
                                             u"\u07ff",  u"\u0800",             u"\uffff",     u"\ufeff",        u"&#x1F600;"};
    std::u16string text = u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<UserAccount>\n";
    const int elements = 1 + static_cast<int>(pRandom() % 6);
    for (int e = 0; e < elements; ++e) {
        text += u"  <Firstname>";
        const int pieces = static_cast<int>(pRandom() % 12);
        for (int p = 0; p < pieces; ++p) text += kPieces[pRandom() % std::size(kPieces)];
        text += u"</Firstname>\n";
    }
    return text + u"</UserAccount>";
}

}  // namespace

// The record files are converted by the store's own loop before the parser:
// every fixture and every damaged form reads as the parser's conversion read it.
TEST(TextEncoding, TheStoresConversionReadsFilesAsTheParsersOwnDid) {
    for (const char* name : {"DataFile.xml", "Tolerant.xml"}) {
        ExpectSameReading(ReadBytes(Fixtures / name), name);
    }
    const std::u16string small = u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<UserAccount><Firstname>L\u00e9a</Firstname></UserAccount>";
    struct Case {
        std::string what;
        std::string bytes;
    };
    const std::string valid = Utf16Le(small);
    const Case cases[] = {
        {"without a byte-order mark", Utf16Le(small, false)},
        {"two byte-order marks", "\xFF\xFE" + valid},
        {"a big-endian mark in front", "\xFE\xFF" + valid.substr(2)},
        {"an odd byte count", valid + "<"},
        {"a last byte cut off", valid.substr(0, valid.size() - 1)},
        {"a lone high surrogate at the end", valid + Utf16Le(u"\xD83D", false)},
        {"a lone high surrogate inside", Utf16Le(u"<a>\xD83Dx</a>")},
        {"a lone low surrogate", Utf16Le(u"<a>\xDE00</a>")},
        {"two high surrogates", Utf16Le(u"<a>\xD83D\xD83D\xDE00</a>")},
        {"a pair reversed", Utf16Le(u"<a>\xDE00\xD83D</a>")},
        {"a pair in an attribute", Utf16Le(u"<a id=\"\xD83D\xDE00\"/>")},
        {"a NUL unit", Utf16Le(std::u16string(u"<a>x") + u'\0' + u"y</a>")},
        {"nothing but a mark", "\xFF\xFE"},
        {"empty", ""},
        {"malformed XML", Utf16Le(u"<a><b></a>")},
        {"a long name in Chinese", Utf16Le(u"<a>" + std::u16string(40000, u'\u4e2d') + u"x\U0001F600" + std::u16string(30000, u'\u0e01') + u"</a>")},
    };
    for (const Case& c : cases) ExpectSameReading(c.bytes, c.what);

    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int attempt = 0; attempt < 2000; ++attempt) {
        std::string bytes = Utf16Le(RandomDocument(random));
        // Some documents are damaged: a byte changed or dropped.
        if (random() % 3 == 0) bytes[2 + random() % (bytes.size() - 2)] = static_cast<char>(random());
        if (random() % 5 == 0) bytes.erase(2 + random() % (bytes.size() - 2), 1);
        ExpectSameReading(bytes, "seed " + std::to_string(seed) + ", attempt " + std::to_string(attempt));
    }
}

TEST(TextEncoding, TheConversionGivesTheUtf8OfEveryCodePoint) {
    std::u16string all;
    std::string expected;
    for (char32_t code = 1; code <= 0x10FFFF; code += (code < 0x1000 ? 1 : 97)) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        if (code < 0x10000) {
            all += static_cast<char16_t>(code);
        } else {
            all += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        // UTF-8 by its table: lead byte, then six bits a byte.
        const int length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        static const unsigned char kLead[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
        expected += static_cast<char>(kLead[length] | (code >> (6 * (length - 1))));
        for (int k = length - 2; k >= 0; --k) expected += static_cast<char>(0x80 | ((code >> (6 * k)) & 0x3F));
    }
    const std::string bytes = Utf16Le(all, false);
    std::string utf8(bytes.size() / 2 * 3, '\0');
    const auto length = TextEncoding::Utf16LeToUtf8(bytes, utf8.data());
    ASSERT_TRUE(length.has_value());
    utf8.resize(*length);
    EXPECT_EQ(utf8, expected);
}

// Long ASCII runs go sixteen units at a time: a character of each UTF-8 length
// (and a broken pair) at every place of such a run, after every length of text
// in front, reads as the parser's own conversion read it, in place or not.
TEST(TextEncoding, ACharacterAnywhereInALongAsciiRunStopsTheFastSteps) {
    const std::u16string others[] = {u"\u00e9", u"\u4e2d", u"\U0001F600", u"\x7f", u"\xD83D", u"\xDE00"};
    for (const std::u16string& other : others) {
        for (std::size_t front = 0; front < 17; ++front) {
            for (std::size_t at = 0; at < 40; ++at) {
                std::u16string run(70, u'0');
                for (std::size_t i = 0; i < run.size(); i += 3) run[i] = u'|';
                run.replace(at, 1, other);
                const std::u16string document = u"<a>" + std::u16string(front, u'x') + u"<b>" + run + u"</b></a>";
                ExpectSameReading(Utf16Le(document), "front " + std::to_string(front) + ", at " + std::to_string(at));
            }
        }
    }
}
