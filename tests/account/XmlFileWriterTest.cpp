/*
 * Compares two ways of turning a UserData into file bytes: writing straight into an XmlFileWriter,
 * and building a pugi document that is then converted. The document's bytes are the reference, so
 * no expected output is spelled out here. One test feeds both with random records, the other with
 * hand-picked broken UTF-8. A change to the form of the file has to be made in both writers, or
 * these tests fail.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "account/FileManager.h"
#include "account/UserData.h"
#include "account/XmlForm.h"

namespace {

// The document writer's bytes for a record: the form the file writer must give.
std::string ThroughTheDocument(const UserData& pUser) {
    pugi::xml_document document;
    pUser.WriteXml(XmlForm::BeginDocument(document, UserData::XmlRoot));
    return XmlForm::ToFileBytes(document);
}

std::string ThroughTheFileWriter(const UserData& pUser) {
    XmlFileWriter writer;
    pUser.WriteFile(writer);
    return writer.TakeBytes();
}

// Texts of every kind a record holds or could hold: drawings, names in many
// scripts, the characters XML escapes, control characters, a NUL.
std::string RandomText(std::mt19937& pRandom) {
    static const char* kPieces[] = {"0|16|15|1,0.8431373,0", "L\xC3\xA9" "a", "\xE0\xB8\x81\xE0\xB8\xB4", "\xE4\xB8\xAD",
                                    "\xF0\x9F\x98\x80",      "&",        "<",          ">",  "\"", "'", " ", "\t", "\n", "\r",
                                    "\x01",                  "\x1F",     "\x7F",       "abcdefgh12345678", "|1,1,1"};
    std::string text;
    const int pieces = static_cast<int>(pRandom() % 40);
    for (int i = 0; i < pieces; ++i) text += kPieces[pRandom() % std::size(kPieces)];
    // The NUL is added as a counted string, since text appended from a plain literal would end at
    // it.
    if (pRandom() % 20 == 0) text += std::string(1, '\0') + "after a NUL";
    return text;
}

// Absent and empty are different inputs, and both occur: RandomText gives an empty string when it
// draws no pieces.
std::optional<std::string> RandomOptional(std::mt19937& pRandom) {
    if (pRandom() % 4 == 0) return std::nullopt;
    return RandomText(pRandom);
}

std::shared_ptr<KidData> RandomKid(std::mt19937& pRandom) {
    auto kid = std::make_shared<KidData>();
    kid->id = RandomOptional(pRandom);
    kid->firstname = RandomOptional(pRandom);
    kid->pictureUrl = RandomOptional(pRandom);
    kid->pictureName = RandomOptional(pRandom);
    kid->gender = RandomOptional(pRandom);
    kid->pictureData = RandomOptional(pRandom);
    kid->flagSend = static_cast<KidFlagSend>(pRandom() % 3);
    kid->SetFlagUpdate(static_cast<KidFlagUpdate>(pRandom() % 5));
    if (pRandom() % 6 == 0) {
        kid->state = nullptr;
    } else {
        // The count is drawn once, in the initialiser, and counted down; a draw in the condition
        // would be repeated on each pass.
        for (int i = static_cast<int>(pRandom() % 5); i > 0; --i) kid->state->LibertyList.push_back(RandomText(pRandom));
        for (int i = static_cast<int>(pRandom() % 3); i > 0; --i) kid->state->TutoList.push_back(RandomText(pRandom));
        kid->state->totalTime = pRandom();
        // The cast comes first so that the product is computed in 64 bits: the largest draw,
        // 4294967295, times 1000003 is about 4.3e15, which fits.
        kid->state->lastSessionDate = DateTime(static_cast<std::int64_t>(pRandom()) * 1000003, DateTime::Kind::Unspecified);
    }
    return kid;
}

}  // namespace

// The store writes its file without building a document: the bytes are the
// document writer's, for every kind of record and text.
TEST(XmlFileWriter, WritesTheDocumentWritersBytesForAnyRecord) {
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int attempt = 0; attempt < 500; ++attempt) {
        UserData user;
        user.email = RandomOptional(random);
        user.token = RandomOptional(random);
        user.currentLanguage = RandomOptional(random);
        user.sound = random() % 2 == 0;
        for (int k = static_cast<int>(random() % 4); k > 0; --k) user.kids.push_back(RandomKid(random));
        // The current kid is the same object as one in the list, so both writers meet it in two
        // places.
        if (!user.kids.empty() && random() % 3 != 0) user.currentKid = user.kids[random() % user.kids.size()];
        if (random() % 5 == 0) user.guestKid = RandomKid(random);
        user.launchCount = static_cast<int>(random()) - 1000;
        for (int i = static_cast<int>(random() % 3); i > 0; --i) user.addedWords.push_back(RandomText(random));
        ASSERT_EQ(ThroughTheFileWriter(user), ThroughTheDocument(user)) << "seed " << seed << ", attempt " << attempt;
    }
}

// Bytes that are not UTF-8 are skipped or taken as the document writer's decoder takes them.
TEST(XmlFileWriter, TextsThatAreNotUtf8AreConvertedAsTheDocumentWriterDoes) {
    // Among them are a lone continuation byte, sequences cut short, some right before a character
    // XML escapes (& or <), overlong forms (C0 80), an encoded surrogate (ED A0 80), a value above
    // U+10FFFF (F4 90 80 80) and a whole character with one continuation byte too many.
    const std::string cases[] = {"\x80",         "\xC3",         "\xC3&",        "\xE2\x82",     "\xE2\x82<",
                                 "\xF0\x9F\x98", "\xFF\xFE",     "\xC0\x80",     "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                 "\xF0\x80\x80\x80", "a\xE4\xB8", "\xE4\xB8\xAD\xAD"};
    for (const std::string& text : cases) {
        UserData user;
        // Alone, the broken bytes end the text, so a decoder must not read past it; between x and
        // y, it must also go on at the same place as the reference does.
        user.email = text;
        user.token = "x" + text + "y";
        EXPECT_EQ(ThroughTheFileWriter(user), ThroughTheDocument(user)) << text;
    }
}
