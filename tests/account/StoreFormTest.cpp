/*
 * Pins down the XML form of the account records, for the UTF-16 data file and for in-memory
 * documents. One record built in code is written and compared with a stored fixture, which is then
 * read back field by field. Other tests feed the reader reordered, damaged or incomplete input and
 * check what it accepts, fills in or rejects. Tests that go through the account place the data
 * file before their first AccountManager::Instance(), since that call loads it and counts a start.
 * Times are comparable because the test clock stands still between explicit advances.
 */
#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "account/FileManager.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// The record of fixtures/DataFile.xml, built by hand from the documented file form.
UserData FixtureRecord() {
    UserData user;
    user.email = "parent@example.com";
    user.token = "5f2b1c9e";
    user.currentLanguage = "fr";
    user.sound = true;
    user.introWasPlayed = false;

    // Léa has her flagSend assigned directly and never goes through SetFlagUpdate, so STATE_SEND
    // survives here and reaches the written file. Reading that file back gives STATE_NONE instead.
    auto lea = std::make_shared<KidData>();
    lea->id = "42";
    lea->firstname = "Léa";
    lea->pictureUrl = "https://example.com/kids/42.png";
    lea->pictureName = KidData::PictureNameOf(*lea->pictureUrl);
    lea->gender = "F";
    lea->state->LibertyList = {"0|1|1|1,0,0|0,0,1", "3|1|1|1,1,1|0.5,0.25,0"};
    // The seventh argument counts units of 100 ns: 1234500 of them are 0.12345 s, printed as
    // ".12345" with the trailing zeros dropped.
    lea->state->lastUpdate = *DateTime::FromParts(2024, 3, 1, 14, 5, 9, 1234500, DateTime::Kind::Utc);
    lea->state->totalTime = 3600;
    lea->state->lastSessionTime = 120;
    // An Unspecified time is written without a zone suffix, and that absence is what makes it read
    // back as not UTC.
    lea->state->lastSessionDate = *DateTime::FromParts(2024, 2, 28, 8, 0, 0, 0, DateTime::Kind::Unspecified);
    lea->flagSend = KidFlagSend::STATE_SEND;

    auto kid2 = std::make_shared<KidData>();
    kid2->firstname = "Kid 2";
    // Set to empty on purpose, while id and pictureUrl stay null: the file must keep "empty" (an
    // empty element) apart from "null" (no element).
    kid2->gender = "";
    kid2->pictureData = "iVBORw0KGgo=";
    kid2->SetFlagUpdate(KidFlagUpdate::STATE_CREATE);
    kid2->state->TutoList = {"0|1|1|1,1,1|1,1,1"};
    // Assigned after SetFlagUpdate, which can stamp lastUpdate itself. The value equals the test
    // clock, so the stamp made when the file is loaded leaves the bytes unchanged.
    kid2->state->lastUpdate = *DateTime::FromParts(2024, 3, 2, 10, 0, 0, 0, DateTime::Kind::Utc);

    // currentKid and the first entry of kids are one shared object, a link that loading has to
    // restore: the account test expects CurrentKid() to be the same pointer as kids[0].
    user.currentKid = lea;
    user.kids = {lea, kid2};
    user.launchCount = 3;
    user.nbTimesEnteredDashboard = 2;
    return user;
}

// Puts a carriage return before each line feed of little-endian UTF-16 text. It steps by two
// bytes, so a 0x0A that is half of another character is not mistaken for a line feed; the byte
// order mark passes through as an ordinary pair. An odd last byte would be dropped.
std::string Utf16ToCrlf(const std::string& pBytes) {
    std::string out;
    for (std::size_t i = 0; i + 1 < pBytes.size(); i += 2) {
        if (pBytes[i] == '\n' && pBytes[i + 1] == 0) out += std::string("\r\0", 2);
        out += pBytes.substr(i, 2);
    }
    return out;
}

}  // namespace

TEST_F(AccountTest, TheWrittenFileMatchesTheHandWrittenFixtureByteForByte) {
    const std::string fixture = ReadBytes(Fixture("DataFile.xml"));
    // Stops at once on an empty or stub fixture, before the comparisons that rest on it.
    ASSERT_GT(fixture.size(), 100u);
    ASSERT_TRUE(FileManager::SerializeData(FixtureRecord(), DataFile()));
    const std::string written = ReadBytes(DataFile());
    // The byte order mark of little-endian UTF-16. Checked apart from the full comparison, so that
    // a wrong encoding shows as such and not as one long mismatch.
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(written, fixture);
    EXPECT_FALSE(fs::exists(DataFile().string() + ".tmp"));

    // The same through the account: loaded and saved again, unchanged, apart
    // from what loading itself changes: the flag setter resets the send flag of
    // Léa, the kid to create is stamped at load time (which the test clock holds
    // equal), and this start is counted.
    WriteBytes(DataFile(), fixture);
    // Must follow WriteBytes: this first call loads the file. Three launches in the fixture plus
    // this start give the 4 expected below.
    AccountManager& account = AccountManager::Instance();
    EXPECT_EQ(account.user->launchCount, 4);
    EXPECT_EQ(account.CurrentKid(), account.user->kids[0]);
    EXPECT_EQ(account.user->kids[0]->flagSend, KidFlagSend::STATE_NONE);
    // Both changes made by loading are undone by hand before the save, otherwise the bytes could
    // not equal the fixture again.
    account.user->launchCount = 3;
    account.user->kids[0]->flagSend = KidFlagSend::STATE_SEND;
    account.SaveUserData();
    EXPECT_EQ(ReadBytes(DataFile()), fixture);
}

TEST_F(AccountTest, TheFixtureReadsBackIntoTheRecord) {
    const auto user = FileManager::DeserializeData<UserData>(Fixture("DataFile.xml"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email, "parent@example.com");
    EXPECT_EQ(user->token, "5f2b1c9e");
    EXPECT_EQ(user->currentLanguage, "fr");
    EXPECT_FALSE(user->guestKid);
    ASSERT_EQ(user->kids.size(), 2u);
    const auto& lea = user->kids[0];
    EXPECT_EQ(lea->id, "42");
    EXPECT_EQ(lea->firstname, "Léa");
    EXPECT_EQ(lea->pictureName, "883104d865b0fde799f1231fcd4552b9.png");
    EXPECT_FALSE(lea->pictureData);
    EXPECT_EQ(lea->flagSend, KidFlagSend::STATE_NONE);  // assigned through the flag setter
    EXPECT_EQ(lea->state->LibertyList.size(), 2u);
    EXPECT_EQ(lea->state->lastUpdate.ToRoundTripString(), "2024-03-01T14:05:09.12345Z");
    EXPECT_TRUE(lea->state->lastUpdate.IsUtc());
    EXPECT_FALSE(lea->state->lastSessionDate.IsUtc());
    EXPECT_EQ(lea->state->totalTime, 3600u);
    const auto& kid2 = user->kids[1];
    // No id in the file leaves the field null, unlike the gender below, which is present but
    // empty.
    EXPECT_FALSE(kid2->id);
    EXPECT_EQ(kid2->gender, "");  // empty element: empty, not null
    EXPECT_FALSE(kid2->pictureUrl);
    EXPECT_EQ(kid2->FlagUpdate(), KidFlagUpdate::STATE_CREATE);
    EXPECT_EQ(kid2->state->lastSessionDate, DateTime::MinValue());
    EXPECT_EQ(kid2->state->TutoList, (Strings{"0|1|1|1,1,1|1,1,1"}));
}

TEST_F(AccountTest, ReadersAcceptCrlfUnknownElementsAndAnyOrder) {
    // Set before the account is first opened, because the language of a record without one is
    // taken from the device: "Finnish" becomes the "fi" expected below.
    platform->Device().localeDisplayName = "Finnish";
    fs::copy_file(Fixture("Tolerant.xml"), DataFile());
    // Proves that the fixture still has its CRLF line ends. Had a checkout or an editor turned
    // them into LF, the test would pass without testing them.
    ASSERT_NE(ReadBytes(DataFile()).find("\r\n"), std::string::npos);
    AccountManager& account = AccountManager::Instance();
    const auto& user = account.user;
    EXPECT_EQ(user->email, "x@y.zz");
    EXPECT_FALSE(user->sound);
    EXPECT_EQ(user->launchCount, 8);  // 7 in the file, plus this start
    // Missing elements keep the values of a new record.
    EXPECT_FALSE(user->token);
    EXPECT_EQ(user->currentLanguage, "fi");
    EXPECT_EQ(user->nbTimesEnteredDashboard, 0);
    EXPECT_TRUE(user->addedWords.empty());
    ASSERT_EQ(user->kids.size(), 2u);
    const auto& sam = user->kids[0];
    EXPECT_EQ(sam->id, "7");
    EXPECT_EQ(sam->firstname, "Sam");
    EXPECT_FALSE(sam->pictureUrl);
    EXPECT_EQ(sam->gender, "  ");  // blanks as the only content are kept
    EXPECT_EQ(sam->state->LibertyList, (Strings{"0|1|1|1,0,0|1,0,0"}));
    EXPECT_TRUE(sam->state->TutoList.empty());
    EXPECT_EQ(sam->state->totalTime, 50u);
    EXPECT_EQ(sam->state->lastSessionDate, DateTime::MinValue());
    // FlagUpdate came first in the file and still goes through the setter last.
    EXPECT_EQ(sam->FlagUpdate(), KidFlagUpdate::STATE_UPDATE);
    EXPECT_EQ(sam->flagSend, KidFlagSend::STATE_NONE);
    // Going through the setter with STATE_UPDATE stamps the state with the current time, so the
    // test clock's value is expected here.
    EXPECT_EQ(sam->state->lastUpdate, now);
    // Texts with CRLF inside read with LF; the first of a repeated element counts.
    const auto& mia = user->kids[1];
    EXPECT_EQ(mia->firstname, "Mia");
    EXPECT_EQ(mia->state->TutoList, (Strings{"line one\nline two"}));
    EXPECT_EQ(mia->state->lastUpdate.ToRoundTripString(), "2023-12-31T23:00:00Z");  // offset made UTC
    EXPECT_EQ(account.CurrentKid(), sam);
}

TEST_F(AccountTest, AUtf16FileWithCrlfReadsLikeTheOriginal) {
    WriteBytes(DataFile(), Utf16ToCrlf(ReadBytes(Fixture("DataFile.xml"))));
    const auto crlf = FileManager::DeserializeData<UserData>(DataFile());
    const auto lf = FileManager::DeserializeData<UserData>(Fixture("DataFile.xml"));
    // Both must have loaded before they are dereferenced. The records are then compared as
    // serialized text, which covers the kids' contents, where comparing shared pointers would only
    // compare addresses.
    ASSERT_TRUE(crlf && lf);
    EXPECT_EQ(FileManager::SerializeDataToString(*crlf), FileManager::SerializeDataToString(*lf));
}

TEST_F(AccountTest, KidStateDocumentsUseTheSameForm) {
    KidState state;
    state.LibertyList = {"0|1|1|1,0,0|0,0,1"};
    state.lastUpdate = *DateTime::FromParts(2024, 1, 2, 3, 4, 5, 6000000, DateTime::Kind::Utc);
    // Above 2147483647, the largest signed 32-bit value, so a reader or writer that goes through a
    // signed int fails here.
    state.totalTime = 4000000000u;
    const auto text = FileManager::SerializeDataToString(state);
    ASSERT_TRUE(text);
    // Fixes the details a reader of old files depends on: LibertyList is stored as Drawings and
    // TutoList as Tutorials, an empty list is a self-closed element, and no line feed follows the
    // last tag. The declaration says utf-16 even though this text is held in a narrow string, so
    // reading it back must not depend on that name.
    EXPECT_EQ(*text,
              "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
              "<KidState xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
              "  <Drawings>\n"
              "    <string>0|1|1|1,0,0|0,0,1</string>\n"
              "  </Drawings>\n"
              "  <Tutorials />\n"
              "  <lastUpdate>2024-01-02T03:04:05.6Z</lastUpdate>\n"
              "  <totalTime>4000000000</totalTime>\n"
              "  <lastSessionTime>0</lastSessionTime>\n"
              "  <lastSessionDate>0001-01-01T00:00:00</lastSessionDate>\n"
              "</KidState>");
    const auto back = FileManager::DeserializeDataFromString<KidState>(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->LibertyList, state.LibertyList);
    EXPECT_EQ(back->lastUpdate, state.lastUpdate);
    EXPECT_EQ(back->totalTime, 4000000000u);

    // A server document without declaration, in another order, with an offset.
    const auto server = FileManager::DeserializeDataFromString<KidState>(
        "<KidState><totalTime>12</totalTime><Tutorials><string>a</string><string /></Tutorials>"
        "<lastSessionDate>2024-05-01T08:30:00.5+02:00</lastSessionDate></KidState>");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->totalTime, 12u);
    // An empty string element is an entry of its own and is not skipped, so positions in the list
    // are kept.
    EXPECT_EQ(server->TutoList, (Strings{"a", ""}));
    // The offset is subtracted to reach UTC: 08:30 at +02:00 is 06:30Z.
    EXPECT_EQ(server->lastSessionDate.ToRoundTripString(), "2024-05-01T06:30:00.5Z");
    EXPECT_EQ(server->lastUpdate, now);  // missing: a new state's value

    // Four ways to fail as a whole, with no partly filled state: another root element, a negative
    // number for an unsigned field, a root that is never closed, and no text at all.
    EXPECT_FALSE(FileManager::DeserializeDataFromString<KidState>("<UserAccount />"));
    EXPECT_FALSE(FileManager::DeserializeDataFromString<KidState>("<KidState><totalTime>-1</totalTime></KidState>"));
    EXPECT_FALSE(FileManager::DeserializeDataFromString<KidState>("<KidState>"));
    EXPECT_FALSE(FileManager::DeserializeDataFromString<KidState>(""));
}

TEST_F(AccountTest, EscapedTextsAndNullsRoundTrip) {
    UserData user;
    user.email = "a&b<c>\"d\"@example.com";
    // Null language and, below, null state are left out of the text, while the empty id is written
    // as an attribute. Reading back therefore restores the empty id but gives defaults for the two
    // nulls.
    user.currentLanguage.reset();
    user.addedWords = {"", "x"};
    auto kid = std::make_shared<KidData>();
    kid->id = "";
    kid->firstname = "Zoé & \"Max\" <3";
    kid->state = nullptr;
    user.kids = {kid};
    user.guestKid = std::make_shared<KidData>();
    user.guestKid->firstname = "Guest";
    const auto text = FileManager::SerializeDataToString(user);
    ASSERT_TRUE(text);
    // Quotes stay as they are in element text; only the ampersand and the angle brackets are
    // escaped.
    EXPECT_NE(text->find("<Email>a&amp;b&lt;c&gt;\"d\"@example.com</Email>"), std::string::npos);
    EXPECT_NE(text->find("<Kid id=\"\">"), std::string::npos);
    EXPECT_EQ(text->find("<Language"), std::string::npos);
    EXPECT_EQ(text->find("<state"), text->rfind("<state"));  // only the guest has a state
    const auto back = FileManager::DeserializeDataFromString<UserData>(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->email, user.email);
    EXPECT_EQ(back->kids[0]->id, "");
    EXPECT_EQ(back->kids[0]->firstname, kid->firstname);
    // Left out means "as a new object": a fresh state and the device language.
    ASSERT_TRUE(back->kids[0]->state);
    EXPECT_EQ(back->kids[0]->state->lastUpdate, now);
    EXPECT_EQ(back->currentLanguage, "en");
    EXPECT_EQ(back->guestKid->firstname, "Guest");
    EXPECT_EQ(back->addedWords, (Strings{"", "x"}));
    // The second text is the one compared, not the first: reading has filled in the missing state
    // and language, so the first differs. From here on another round trip must change nothing.
    const auto again = FileManager::SerializeDataToString(*back);
    EXPECT_EQ(FileManager::SerializeDataToString(*FileManager::DeserializeDataFromString<UserData>(*again)), again);
}

TEST_F(AccountTest, BadValuesMakeTheFileUnreadable) {
    // Each body has one bad value, at different depths, and that alone rejects the document.
    // "state_send" shows that flag names are case-sensitive, and 1.5 that a count must be whole.
    for (const std::string& body : {std::string("<Sound>yes</Sound>"), std::string("<LaunchCount>1.5</LaunchCount>"),
                                    std::string("<Kids><Kid><FlagUpdate>STATE_MAYBE</FlagUpdate></Kid></Kids>"),
                                    std::string("<Kids><Kid><flagSend>state_send</flagSend></Kid></Kids>"),
                                    std::string("<currentKid><state><lastUpdate>yesterday</lastUpdate></state></currentKid>")}) {
        EXPECT_FALSE(FileManager::DeserializeDataFromString<UserData>("<UserAccount>" + body + "</UserAccount>")) << body;
    }
    // The lenient side: blanks around a value are ignored, 1 counts as true, a plus sign is
    // allowed, and xsi:nil gives null even though the xsi prefix is not declared here.
    const auto fine = FileManager::DeserializeDataFromString<UserData>(
        "<UserAccount><Sound> 1 </Sound><LaunchCount>+4</LaunchCount><Email xsi:nil=\"true\" /></UserAccount>");
    ASSERT_TRUE(fine);
    EXPECT_TRUE(fine->sound);
    EXPECT_EQ(fine->launchCount, 4);
    EXPECT_FALSE(fine->email);
}

TEST_F(AccountTest, ADamagedFileIsKeptAsideAndLogged) {
    // 1000 bytes are 500 whole UTF-16 units, so the file is broken by its missing end and not by
    // half a character.
    const std::string damaged = ReadBytes(Fixture("DataFile.xml")).substr(0, 1000);  // cut short
    WriteBytes(DataFile(), damaged);
    // The copy aside is the damaged file less its session token (UTF-16 in the fixture).
    const std::string token16 = std::string("5\0f\0" "2\0b\0" "1\0c\0" "9\0e\0", 16);
    std::string keptBytes = damaged;
    ASSERT_NE(keptBytes.find(token16), std::string::npos);
    // Takes out 16 bytes, the token's eight characters at two bytes each. The tags around it stay,
    // so the rest of the copy must match the damaged file exactly.
    keptBytes.erase(keptBytes.find(token16), token16.size());
    LogCapture log;
    AccountManager& account = AccountManager::Instance();
    // An unreadable file leads to a new record with one default kid named "Kid", not to the part
    // that could still be parsed.
    EXPECT_EQ(account.user->kids.size(), 1u);
    EXPECT_EQ(account.user->kids[0]->firstname, "Kid");

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(platform->DataFolder())) {
        if (entry.path().filename().string().starts_with("DataFile.damaged-")) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    // The name carries the test clock's date and time, which is why it can be given in full.
    EXPECT_EQ(aside[0].filename(), "DataFile.damaged-20240302-100000.xml");
    EXPECT_EQ(ReadBytes(aside[0]), keptBytes);
    EXPECT_TRUE(log.Contains("kept aside as DataFile.damaged-20240302-100000.xml"));
    // The parent is told where it lies.
    const std::vector<StorageProblem> told{{StorageProblem::Kind::FileKeptAside, aside[0]}};
    EXPECT_EQ(account.StorageProblems(), told);
    // The fresh record did not overwrite it, and a second damaged file gets its own name.
    WriteBytes(DataFile(), "\xFF\xFE");
    // The data file is now a bare byte order mark, unreadable as well. The clock has not moved, so
    // the same name comes up again and the second copy gets "-2" instead of replacing the first.
    Restart();
    AccountManager::Instance();
    EXPECT_TRUE(fs::exists(platform->DataFolder() / "DataFile.damaged-20240302-100000-2.xml"));
    EXPECT_EQ(ReadBytes(aside[0]), keptBytes);
}

TEST_F(AccountTest, ALeftoverTmpIsNeverTakenForData) {
    // A crash left a complete-looking temporary file and no data file.
    ASSERT_TRUE(FileManager::SerializeData(FixtureRecord(), DataFile()));
    // Leaves a valid record under the temporary name. It has two kids, so the single kid expected
    // below shows that it was not loaded.
    fs::rename(DataFile(), DataFile().string() + ".tmp");
    AccountManager& account = AccountManager::Instance();
    EXPECT_EQ(account.user->kids.size(), 1u);
    EXPECT_EQ(account.user->kids[0]->firstname, "Kid");
    EXPECT_FALSE(fs::exists(DataFile().string() + ".tmp"));  // the save reused and renamed it

    // With a data file present, a leftover .tmp is ignored as well.
    Restart();
    WriteBytes(DataFile().string() + ".tmp", "garbage");
    EXPECT_EQ(AccountManager::Instance().user->kids[0]->firstname, "Kid");
    // The first start counted 1 and this one 2, which proves that the real data file was read
    // despite the garbage beside it.
    EXPECT_EQ(AccountManager::Instance().user->launchCount, 2);
}

TEST(DateTimeForm, RoundTripText) {
    // Dereferences the result of FromParts unchecked, so it takes valid dates only; the invalid
    // one below calls FromParts directly.
    const auto utc = [](int y, int mo, int d, int h, int mi, int s, std::int64_t f) {
        return DateTime::FromParts(y, mo, d, h, mi, s, f, DateTime::Kind::Utc)->ToRoundTripString();
    };
    EXPECT_EQ(DateTime::MinValue().ToRoundTripString(), "0001-01-01T00:00:00");
    EXPECT_EQ(utc(2020, 3, 1, 14, 5, 9, 0), "2020-03-01T14:05:09Z");
    EXPECT_EQ(utc(2020, 3, 1, 14, 5, 9, 1), "2020-03-01T14:05:09.0000001Z");
    EXPECT_EQ(utc(2020, 3, 1, 14, 5, 9, 1230000), "2020-03-01T14:05:09.123Z");
    EXPECT_EQ(utc(9999, 12, 31, 23, 59, 59, 9999999), "9999-12-31T23:59:59.9999999Z");
    EXPECT_EQ(utc(2024, 2, 29, 0, 0, 0, 0), "2024-02-29T00:00:00Z");
    // 2023 is not a leap year, so the date is refused and not moved on to 1 March.
    EXPECT_FALSE(DateTime::FromParts(2023, 2, 29, 0, 0, 0, 0, DateTime::Kind::Utc));

    // Texts already in the written form must come back unchanged, with and without a zone and with
    // a full or a short fraction.
    for (const char* text : {"0001-01-01T00:00:00", "2020-03-01T14:05:09.1234567Z", "2020-03-01T14:05:09.5", "1999-12-31T23:59:59Z"}) {
        const auto parsed = DateTime::Parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->ToRoundTripString(), text);
    }
    EXPECT_EQ(DateTime::Parse(" 2020-03-01 ")->ToRoundTripString(), "2020-03-01T00:00:00");
    EXPECT_EQ(DateTime::Parse("2020-03-01T14:05")->ToRoundTripString(), "2020-03-01T14:05:00");
    // A negative offset is added: 00:30 at -01:30 is 02:00Z.
    EXPECT_EQ(DateTime::Parse("2020-03-01T00:30:00-01:30")->ToRoundTripString(), "2020-03-01T02:00:00Z");
    // Digits past the seventh are cut off, not rounded: rounding would have ended in 8.
    EXPECT_EQ(DateTime::Parse("2020-03-01T14:05:09.123456789Z")->ToRoundTripString(), "2020-03-01T14:05:09.1234567Z");
    // Near misses: single-digit parts, month 13, 30 February, hour 24, a point without digits, a
    // doubled Z, a blank in place of the T, year 0 and an incomplete offset.
    for (const char* bad : {"", "2020-3-1", "2020-13-01", "2020-02-30", "2020-03-01T24:00:00", "2020-03-01T10:00:00.",
                            "2020-03-01T10:00:00ZZ", "2020-03-01 10:00:00", "0000-01-01", "2020-03-01T10:00:00+1"}) {
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
    }
    // Kinds do not take part in comparisons.
    EXPECT_EQ(*DateTime::Parse("2020-03-01T10:00:00"), *DateTime::Parse("2020-03-01T10:00:00Z"));
    // One unit of 100 ns, the smallest step, already decides the order.
    EXPECT_LT(*DateTime::Parse("2020-03-01T10:00:00"), *DateTime::Parse("2020-03-01T10:00:00.0000001Z"));
}
