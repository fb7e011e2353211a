#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "account/FileManager.h"
#include "account/XmlForm.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// A record of two kids; the current one is Zoé, written as the list entry's copy.
UserData TwoKids() {
    UserData user;
    auto zoe = std::make_shared<KidData>();
    zoe->firstname = "Zoé";
    zoe->state->LibertyList = {"0|1|1|1,0,0|0,0,1", "2|1|1|0,1,0|1,1,1", "0|1|1|1,0,0|0,0,1"};
    zoe->state->TutoList = {"0|1|1|1,1,1|0,0,1"};
    auto ben = std::make_shared<KidData>();
    ben->firstname = "Ben";
    ben->state->LibertyList = {"5|1|1|0,0,0|0,0,0"};
    user.currentKid = zoe;
    user.kids = {zoe, ben};
    user.launchCount = 7;
    return user;
}

std::string Text(const UserData& pUser) { return *FileManager::SerializeDataToString(pUser); }

std::string Replaced(std::string pText, const std::string& pFrom, const std::string& pTo) {
    const auto at = pText.find(pFrom);
    EXPECT_NE(at, std::string::npos) << pFrom;
    if (at != std::string::npos) pText.replace(at, pFrom.size(), pTo);
    return pText;
}

}  // namespace

class DamagedFilesTest : public AccountTest {
protected:
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(platform->DataFolder())) {
            if (entry.path().filename().string().starts_with("DataFile.damaged-")) found.push_back(entry.path());
        }
        return found;
    }
};

// One value that does not read takes its default with a log line; the file
// and every drawing in it stay.
TEST_F(DamagedFilesTest, AValueThatDoesNotReadTakesItsDefault) {
    const std::string good = Text(TwoKids());
    struct Case {
        std::string from, to, logged;
    };
    for (const Case& c : {Case{"<LaunchCount>7</LaunchCount>", "<LaunchCount>one</LaunchCount>", "bad integer in <LaunchCount>"},
                          Case{"<Sound>true</Sound>", "<Sound>yes</Sound>", "bad boolean in <Sound>"},
                          Case{"<Sound>true</Sound>", "<Sound>true</Sound>\n  <PotShapes>maybe</PotShapes>", "bad boolean in <PotShapes>"},
                          Case{"<FlagUpdate>STATE_NONE</FlagUpdate>", "<FlagUpdate>STATE_MAYBE</FlagUpdate>", "bad value in <FlagUpdate>"},
                          Case{"<flagSend>STATE_NONE</flagSend>", "<flagSend>sent</flagSend>", "bad value in <flagSend>"},
                          Case{"<totalTime>0</totalTime>", "<totalTime>-4</totalTime>", "bad integer in <totalTime>"},
                          Case{"<lastSessionDate>0001-01-01T00:00:00</lastSessionDate>", "<lastSessionDate>yesterday</lastSessionDate>",
                               "bad date-time in <lastSessionDate>"}}) {
        // The last start's own save lands before the file is replaced.
        Restart();
        WriteBytes(DataFile(), Replaced(good, c.from, c.to));
        LogCapture log;
        AccountManager& account = AccountManager::Instance();
        EXPECT_TRUE(log.Contains(c.logged)) << c.to;
        EXPECT_TRUE(Aside().empty()) << c.to;
        EXPECT_TRUE(account.StorageProblems().empty()) << c.to;
        ASSERT_EQ(account.user->kids.size(), 2u) << c.to;
        EXPECT_EQ(account.CurrentKid()->state->LibertyList, TwoKids().kids[0]->state->LibertyList) << c.to;
        EXPECT_TRUE(account.user->sound);
        EXPECT_FALSE(account.user->potShapes);
    }
    // Server documents stay strict: one bad value refuses them.
    EXPECT_FALSE(FileManager::DeserializeDataFromString<UserData>(Replaced(good, "<Sound>true</Sound>", "<Sound>yes</Sound>")));
}

// A file that does not parse, or is not the account document, is kept aside,
// and the drawings still found in it fill the fresh record's kid.
TEST_F(DamagedFilesTest, AFileThatDoesNotParseIsKeptAsideAndItsDrawingsSalvaged) {
    const std::string good = Text(TwoKids());
    const std::string utf16 = XmlForm::ToFileBytes([&] {
        pugi::xml_document document;
        XmlForm::Parse(document, good, true);
        return document;
    }());
    struct Case {
        std::string name, bytes;
        Strings liberty, tuto;
    };
    const Strings all{"0|1|1|1,0,0|0,0,1", "2|1|1|0,1,0|1,1,1", "0|1|1|1,0,0|0,0,1", "5|1|1|0,0,0|0,0,0"};
    const Strings tuto{"0|1|1|1,1,1|0,0,1"};
    const std::string cut = good.substr(0, good.find("<string>5|"));
    for (const Case& c : {Case{"cut in the second kid", cut + "<string>5|1|1", {all.begin(), all.end() - 1}, tuto},
                          Case{"a broken tag", Replaced(good, "<Language>", "<Language"), all, tuto},
                          Case{"another document", Replaced(Replaced(good, "<UserAccount", "<Account"), "</UserAccount>", "</Account>"), all, tuto},
                          Case{"UTF-16, cut", utf16.substr(0, utf16.size() - 40), all, tuto},
                          Case{"nothing readable", "\xFF\xFE<", {}, {}}}) {
        Restart();
        for (const fs::path& old : Aside()) fs::remove(old);
        WriteBytes(DataFile(), c.bytes);
        AccountManager& account = AccountManager::Instance();
        const auto aside = Aside();
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(ReadBytes(aside[0]), c.bytes) << c.name;
        const std::vector<StorageProblem> told{{StorageProblem::Kind::FileKeptAside, aside[0]}};
        EXPECT_EQ(account.StorageProblems(), told) << c.name;
        ASSERT_EQ(account.user->kids.size(), 1u) << c.name;
        EXPECT_EQ(account.CurrentKid()->firstname, "Kid");
        EXPECT_EQ(account.CurrentKid()->state->LibertyList, c.liberty) << c.name;
        EXPECT_EQ(account.CurrentKid()->state->TutoList, c.tuto) << c.name;
        // Saved at once: a second start finds them in the new file.
        Restart();
        EXPECT_EQ(AccountManager::Instance().CurrentKid()->state->LibertyList, c.liberty) << c.name;
    }
}

// A damaged file still holds the session token as text: the copy kept for the
// parent loses it (and only it), and is for this user alone whatever mode the
// file had. A kept copy of unsent changes that is damaged is kept aside too.
TEST_F(DamagedFilesTest, TheCopyOfADamagedAccountFileKeepsNoToken) {
    const std::string token = "5f2b1c9e-a-session-token";
    UserData logged = TwoKids();
    logged.email = "parent@example.org";
    logged.token = token;
    const std::string good = Text(logged);
    const auto utf16 = [](const std::string& pText) {
        pugi::xml_document document;
        XmlForm::Parse(document, pText, true);
        return XmlForm::ToFileBytes(document);
    };
    const std::string tokenElement = "<Token>" + token + "</Token>";
    ASSERT_NE(good.find(tokenElement), std::string::npos);
    const std::string brokenTag = Replaced(good, "<Language>", "<Language");
    const std::string wholeUtf16 = utf16(good);
    // A UTF-16 file cut after the token's third character.
    const auto spelled16 = [](const std::string& pAscii) {
        std::string out;
        for (char c : pAscii) out += std::string{c, '\0'};
        return out;
    };
    const std::size_t tokenAt = wholeUtf16.find(spelled16("5f2"));
    ASSERT_NE(tokenAt, std::string::npos);
    const std::string cutInToken = wholeUtf16.substr(0, tokenAt + 6);
    struct Case {
        std::string name, bytes, kept;
    };
    for (const Case& c : {Case{"UTF-8, a broken tag", brokenTag, Replaced(brokenTag, tokenElement, "<Token></Token>")},
                          Case{"UTF-16, cut after the token", wholeUtf16.substr(0, wholeUtf16.size() - 40),
                               wholeUtf16.substr(0, wholeUtf16.size() - 40).erase(tokenAt, 2 * token.size())},
                          Case{"UTF-16, cut inside the token", cutInToken,
                               wholeUtf16.substr(0, tokenAt)},
                          Case{"UTF-8, the closing tag damaged", Replaced(good, "</Token>", "</Tok"),
                               Replaced(Replaced(good, "</Token>", "</Tok"), token, "")}}) {
        Restart();
        for (const fs::path& old : Aside()) fs::remove(old);
        WriteBytes(DataFile(), c.bytes);
        fs::permissions(DataFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        AccountManager& account = AccountManager::Instance();
        const auto aside = Aside();
        ASSERT_EQ(aside.size(), 1u) << c.name;
        const std::string bytes = ReadBytes(aside[0]);
        EXPECT_EQ(bytes, c.kept) << c.name;
        EXPECT_EQ(bytes.find(token.substr(0, 4)), std::string::npos) << c.name;
        EXPECT_EQ(bytes.find(spelled16(token.substr(0, 4))), std::string::npos) << c.name;
        EXPECT_EQ(fs::status(aside[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << c.name;
        EXPECT_EQ(account.StorageProblems(), (std::vector<StorageProblem>{{StorageProblem::Kind::FileKeptAside, aside[0]}})) << c.name;
        EXPECT_FALSE(account.IsConnected()) << c.name;
    }

    // The changes kept at a log-out: for this user alone, without the token.
    Restart();
    for (const fs::path& old : Aside()) fs::remove(old);
    const auto filesStarting = [this](const std::string& pStart) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(platform->DataFolder())) {
            if (entry.path().filename().string().starts_with(pStart)) found.push_back(entry.path());
        }
        return found;
    };
    AccountManager::Instance().InitializeAccount("parent@example.org", "a-new-token");
    AccountManager::Instance().CurrentKid()->SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
    AccountManager::Instance().LogOut();
    const auto keptFiles = filesStarting("KeptAccount-");
    ASSERT_EQ(keptFiles.size(), 1u);
    const fs::path kept = keptFiles[0];
    EXPECT_EQ(ReadBytes(kept).find("a-new-token"), std::string::npos);
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Damaged, it is not deleted at the next login of the account but kept aside.
    WriteBytes(kept, brokenTag);
    Restart();
    AccountManager::Instance().InitializeAccount("parent@example.org", "a-new-token");
    EXPECT_FALSE(fs::exists(kept));
    const auto keptAside = filesStarting(kept.stem().string() + ".damaged-");
    ASSERT_EQ(keptAside.size(), 1u);
    EXPECT_EQ(ReadBytes(keptAside[0]).find(token), std::string::npos);
    EXPECT_EQ(AccountManager::Instance().StorageProblems().back(), (StorageProblem{StorageProblem::Kind::FileKeptAside, keptAside[0]}));
}

// Bytes that are not valid in the file's encoding are never quietly changed:
// the file is kept aside as it is.
TEST_F(DamagedFilesTest, BytesNotValidInTheEncodingKeepTheFileAside) {
    const std::string good = Text(TwoKids());
    const std::string fileBytes = XmlForm::ToFileBytes([&] {
        pugi::xml_document document;
        XmlForm::Parse(document, good, true);
        return document;
    }());
    // Both copies of the current kid, the entry and the current-kid element.
    const std::string latin1Name = Replaced(Replaced(good, "Zoé", "Zo\xE9"), "Zoé", "Zo\xE9");
    const std::string utf16E = std::string("\xE9\x00", 2);
    struct Case {
        std::string name, bytes;
        bool kept;
    };
    for (const Case& c : {Case{"Latin-1 without declaration", latin1Name, false},
                          Case{"lone high surrogate", Replaced(fileBytes, utf16E, std::string("\x00\xD8", 2)), false},
                          Case{"lone low surrogate", Replaced(fileBytes, utf16E, std::string("\x00\xDC", 2)), false},
                          Case{"overlong UTF-8", Replaced(good, "Zoé", "Zo\xC1\xA9"), false},
                          Case{"Latin-1 declared", Replaced(latin1Name, "encoding=\"utf-16\"", "encoding=\"ISO-8859-1\""), true},
                          Case{"valid UTF-16", fileBytes, true}}) {
        Restart();
        for (const fs::path& old : Aside()) fs::remove(old);
        WriteBytes(DataFile(), c.bytes);
        AccountManager& account = AccountManager::Instance();
        EXPECT_EQ(Aside().empty(), c.kept) << c.name;
        if (c.kept) {
            EXPECT_EQ(account.CurrentKid()->firstname, "Zoé") << c.name;
        } else {
            EXPECT_EQ(ReadBytes(Aside().at(0)), c.bytes) << c.name;
            EXPECT_EQ(account.CurrentKid()->state->LibertyList.size(), 4u) << c.name << ": both kids' drawings are salvaged";
        }
    }
}

// Both ids valid and equal, or else (ids not both valid) both first names equal.
TEST_F(DamagedFilesTest, TheCurrentKidMatchesByIdWhenBothHaveOneElseByName) {
    struct Case {
        std::optional<std::string> listId, valueId;
        std::string valueName;
        bool replaces;
    };
    for (const Case& c : {Case{"1", "1", "Renamed", true}, Case{"1", "2", "Ana", false}, Case{std::nullopt, "2", "Ana", true},
                          Case{"1", std::nullopt, "Ana", true}, Case{"1", "", "Ana", true}, Case{std::nullopt, std::nullopt, "Ann", false}}) {
        Restart();
        AccountManager& account = AccountManager::Instance();
        auto ana = std::make_shared<KidData>();
        ana->firstname = "Ana";
        ana->id = c.listId;
        account.user->kids = {ana};
        account.user->currentKid = nullptr;
        auto value = std::make_shared<KidData>();
        value->firstname = c.valueName;
        value->id = c.valueId;
        account.SetCurrentKid(value);
        EXPECT_EQ(account.user->kids[0] == value, c.replaces) << c.valueName << " " << c.valueId.value_or("-");
    }
}

// A hand-edited file whose current-kid copy holds drawings its list entry
// lacks: the entry wins, as always, but the file is copied aside first and
// the parent told.
TEST_F(DamagedFilesTest, ACurrentKidCopyThatDiffersFromItsEntryKeepsTheFileAside) {
    const std::string good = Text(TwoKids());
    const std::string copyOnly = "<string>9|1|1|0,0,1|0,0,1</string>";
    // The first "Drawings" list is the current kid's copy.
    const std::string edited = Replaced(good, "<Drawings>", "<Drawings>" + copyOnly);
    WriteBytes(DataFile(), edited);
    LogCapture log;
    AccountManager& account = AccountManager::Instance();
    EXPECT_TRUE(log.Contains("the current kid's copy in DataFile.xml differs from its entry"));
    const auto aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), edited);
    EXPECT_EQ(account.StorageProblems(), (std::vector<StorageProblem>{{StorageProblem::Kind::FileKeptAside, aside[0]}}));
    EXPECT_EQ(account.CurrentKid(), account.user->kids[0]);
    EXPECT_EQ(account.CurrentKid()->state->LibertyList.size(), 3u);

    // The session token stays in the account file alone: the copy aside has none.
    Restart();
    for (const fs::path& old : Aside()) fs::remove(old);
    UserData logged = TwoKids();
    logged.token = "a-session-token";
    WriteBytes(DataFile(), Replaced(Text(logged), "<Drawings>", "<Drawings>" + copyOnly));
    EXPECT_EQ(AccountManager::Instance().TokenAccount(), "a-session-token");
    ASSERT_EQ(Aside().size(), 1u);
    const auto keptAside = FileManager::DeserializeData<UserData>(Aside()[0]);
    ASSERT_TRUE(keptAside);
    EXPECT_FALSE(keptAside->token);
    EXPECT_EQ(keptAside->currentKid->state->LibertyList.size(), 4u);
    EXPECT_EQ(fs::status(Aside()[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(DataFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A current kid whose id no list entry has is no entry at all.
    Restart();
    for (const fs::path& old : Aside()) fs::remove(old);
    UserData other = TwoKids();
    other.currentKid = std::make_shared<KidData>(*other.kids[0]);
    other.currentKid->id = "9";
    other.kids[0]->id = "1";
    WriteBytes(DataFile(), Text(other));
    LogCapture notInList;
    AccountManager::Instance();
    EXPECT_TRUE(notInList.Contains("the current kid of DataFile.xml is not in the kid list"));
    EXPECT_EQ(Aside().size(), 1u);

    // The file as the app writes it has equal copies: nothing is put aside.
    Restart();
    for (const fs::path& old : Aside()) fs::remove(old);
    WriteBytes(DataFile(), good);
    EXPECT_TRUE(AccountManager::Instance().StorageProblems().empty());
    EXPECT_TRUE(Aside().empty());
}
