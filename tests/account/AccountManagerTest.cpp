/*
 * Drives the account singleton through its life: first use, naming and flagging of kids, choice of
 * the current kid, server answers, attaching an anonymous kid, log-out and stored settings. A
 * typical test changes the record in memory, calls Restart() and lets the next Instance() read the
 * file again, so what it then sees is what was really saved. Restart() itself saves nothing. Time
 * stands still at now until Advance() moves it, which makes date stamps exact. Kids are mostly
 * compared as shared pointers, because it matters whether the current kid and the list entry are
 * one object.
 */
#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "account/ConstantPath.h"
#include "account/FileManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

// Keeps the list's order, so tests can check where a kid stands. A kid without a name shows as
// "<null>" and so differs from one whose name is empty.
std::vector<std::string> Names(const std::vector<std::shared_ptr<KidData>>& pKids) {
    std::vector<std::string> names;
    for (const auto& kid : pKids) names.push_back(kid->firstname.value_or("<null>"));
    return names;
}

// The kid belongs to no list yet and its flags and state stay as KidData makes them. Leaving out
// pId gives a kid without an id, as one the server has not numbered.
std::shared_ptr<KidData> MakeKid(const std::string& pName, const std::optional<std::string>& pId = std::nullopt) {
    auto kid = std::make_shared<KidData>();
    kid->firstname = pName;
    kid->id = pId;
    return kid;
}

}  // namespace

using Strings = std::vector<std::string>;

// ---- first use ----

TEST_F(AccountTest, FirstStartGivesOneKidToCreateWithTheDeviceLanguage) {
    // Set before the first Instance(), because the new record takes its language then; a later
    // change of the device would not reach it.
    platform->Device().localeDisplayName = "German";
    AccountManager& account = AccountManager::Instance();

    ASSERT_TRUE(account.user);
    ASSERT_EQ(account.user->kids.size(), 1u);
    // Held as a shared pointer, so that the last check can compare identity and not just names.
    const auto kid = account.user->kids.front();
    EXPECT_EQ(kid->firstname, "Kid");
    EXPECT_EQ(kid->FlagUpdate(), KidFlagUpdate::STATE_CREATE);
    EXPECT_EQ(kid->flagSend, KidFlagSend::STATE_NONE);
    EXPECT_EQ(kid->state->lastUpdate, now);
    EXPECT_EQ(account.user->launchCount, 1);
    EXPECT_TRUE(account.user->sound);
    EXPECT_EQ(account.user->currentLanguage, "de");
    EXPECT_EQ(account.Language(), "de");
    EXPECT_FALSE(account.user->token);
    EXPECT_FALSE(account.user->email);
    EXPECT_FALSE(account.IsConnected());
    EXPECT_TRUE(fs::exists(DataFile()));
    // The current kid is chosen on first read, and it is the list entry.
    EXPECT_EQ(account.CurrentKid(), kid);
}

// The count goes up when a record is loaded or made, not when Instance() is called: 1 on the first
// start, then 2 and 3 after one Restart() each. The kid count at the end shows that loading an
// existing file adds no further default kid.
TEST_F(AccountTest, LaunchCountCountsStartsOnAnExistingFile) {
    AccountManager::Instance();
    Restart();
    EXPECT_EQ(AccountManager::Instance().user->launchCount, 2);
    // Later uses within the same run do not count.
    EXPECT_EQ(AccountManager::Instance().user->launchCount, 2);
    Restart();
    EXPECT_EQ(AccountManager::Instance().user->launchCount, 3);
    EXPECT_EQ(AccountManager::Instance().user->kids.size(), 1u);
}

// A device language the app has no code for must still give a usable one. The fallback is written
// into the record too, not just returned by Language().
TEST_F(AccountTest, ACatalanDeviceGetsEnglish) {
    platform->Device().localeDisplayName = "Catalan";
    EXPECT_EQ(AccountManager::Instance().Language(), "en");
    EXPECT_EQ(AccountManager::Instance().user->currentLanguage, "en");
}

// These codes are not all ISO 639-1, which has "el" for Greek and "da" for Danish. Records hold
// them as they are, so changing one would leave saved records with a code that no longer matches.
TEST_F(AccountTest, DeviceLanguagesUseTheAppsOwnCodes) {
    platform->Device().localeDisplayName = "Greek";
    EXPECT_EQ(UserData::DeviceLanguageCode(), "gr");
    platform->Device().localeDisplayName = "Danish";
    EXPECT_EQ(UserData::DeviceLanguageCode(), "dk");
    platform->Device().localeDisplayName = "french";  // matched exactly
    EXPECT_EQ(UserData::DeviceLanguageCode(), "en");
    platform->Device().localeDisplayName = "ChineseSimplified";  // not one of the 20
    EXPECT_EQ(UserData::DeviceLanguageCode(), "en");
}

TEST_F(AccountTest, TheRecordsLanguageWinsOverTheDevice) {
    AccountManager& account = AccountManager::Instance();
    // The result tells whether the language changed: true for the first "se", false for the
    // second. The choice survives the restart without a call to SaveUserData(), so the setter
    // saves by itself.
    EXPECT_TRUE(account.SetLanguage("se"));
    EXPECT_FALSE(account.SetLanguage("se"));
    platform->Device().localeDisplayName = "French";
    EXPECT_EQ(account.Language(), "se");
    Restart();
    EXPECT_EQ(AccountManager::Instance().Language(), "se");
}

// ---- kid names ----

TEST_F(AccountTest, KidNamesCountFromTwoAndADeletedKidIsRevived) {
    // The record starts with "Kid", so the unnamed kids become "Kid 2" and "Kid 3". New kids go to
    // the front, which is why the list reads backwards.
    AccountManager& account = AccountManager::Instance();
    const auto kid2 = account.CreateLocalKid(std::nullopt, nullptr);
    const auto kid3 = account.CreateLocalKid(std::nullopt, nullptr);
    EXPECT_EQ(Names(account.user->kids), (Strings{"Kid 3", "Kid 2", "Kid"}));
    EXPECT_EQ(kid2->FlagUpdate(), KidFlagUpdate::STATE_CREATE);

    // Kid 2 was sent to the server, then removed by the user.
    kid2->id = "k2";
    // One drawing and the id "k2" mark this object, so the revival below can be told from a new
    // kid that merely has the same name.
    kid2->state->LibertyList = {"0|1|1|1,0,0|1,0,0"};
    account.SetAllKidsSent();
    // Deleting only flags the kid. It stays in user->kids, where ListKids(true) still shows it and
    // a revival can find it.
    kid2->SetFlagUpdate(KidFlagUpdate::STATE_DELETE);
    account.SaveUserData();
    EXPECT_EQ(Names(account.ListKids(false)), (Strings{"Kid 3", "Kid"}));
    EXPECT_EQ(Names(account.ListKids(true)), (Strings{"Kid 3", "Kid 2", "Kid"}));

    // The deleted Kid 2 does not block its name ...
    EXPECT_EQ(account.VerifyKidName(std::string("Kid 2")), "Kid 2");
    EXPECT_EQ(account.VerifyKidName(std::nullopt), "Kid 2");
    // A taken name gets a number after the whole text, even if it ends in one already: "Kid 3"
    // gives "Kid 3 2", not "Kid 4".
    EXPECT_EQ(account.VerifyKidName(std::string("Kid 3")), "Kid 3 2");
    // ... and creating it again brings the same kid back, in front.
    Advance(5);
    // The clock has moved five seconds, so a date equal to now proves that the revival stamped the
    // state. The flag becomes an update and not a creation, since the kid keeps the id it had.
    const auto revived = account.CreateLocalKid(std::string("Kid 2"), nullptr);
    EXPECT_EQ(revived, kid2);
    EXPECT_EQ(revived->FlagUpdate(), KidFlagUpdate::STATE_UPDATE);
    EXPECT_EQ(revived->flagSend, KidFlagSend::STATE_NONE);
    EXPECT_EQ(revived->id, "k2");
    EXPECT_EQ(revived->state->LibertyList.size(), 1u);
    EXPECT_EQ(revived->state->lastUpdate, now);
    EXPECT_EQ(Names(account.user->kids), (Strings{"Kid 2", "Kid 3", "Kid"}));
}

// The server takes names of one fold for one kid: two such kids here would
// become one there, the drawings of one lost.
TEST_F(AccountTest, NamesAreComparedFolded) {
    // Only the comparison is folded; the result keeps the spelling that was asked for. "kid"
    // collides with "Kid" and becomes "kid 2", while "Kidd" is another name and passes unchanged.
    AccountManager& account = AccountManager::Instance();
    EXPECT_EQ(account.VerifyKidName(std::string("kid")), "kid 2");
    EXPECT_EQ(account.VerifyKidName(std::string("Kid")), "Kid 2");
    EXPECT_EQ(account.VerifyKidName(std::string("Kidd")), "Kidd");
    const auto emma = account.CreateLocalKid(std::string("Emma"), nullptr);
    EXPECT_EQ(emma->firstname, "Emma");
    EXPECT_EQ(account.CreateLocalKid(std::string("Emma"), nullptr)->firstname, "Emma 2");
    // "Emma 2" is taken too.
    EXPECT_EQ(account.CreateLocalKid(std::string("ＥＭＭＡ"), nullptr)->firstname, "ＥＭＭＡ 3");
    // Folding must reach beyond ASCII. The first Cyrillic name is free, and the same name in
    // capitals then collides with it and gets the number 2.
    EXPECT_EQ(account.CreateLocalKid(std::string("Анна"), nullptr)->firstname, "Анна");
    EXPECT_EQ(account.CreateLocalKid(std::string("АННА"), nullptr)->firstname, "АННА 2");
}

TEST_F(AccountTest, CreatingAKidWithAStateKeepsTheCurrentKid) {
    AccountManager& account = AccountManager::Instance();
    // Read before the new kid exists: the current kid is chosen on first read, and the new kid
    // will stand in front of the list.
    const auto first = account.CurrentKid();
    auto state = std::make_shared<KidState>();
    state->TutoList = {"0|1|1|1,1,1|1,1,1"};
    const auto kid = account.CreateLocalKid(std::string("Zoé"), state);
    // The kid takes over the very state object it was given, not a copy, so the caller and the kid
    // share it from here on.
    EXPECT_EQ(kid->state, state);
    EXPECT_EQ(account.CurrentKid(), first);
    // Nothing here calls SaveUserData(), so finding Zoé after the restart shows that creating a
    // kid saves the record.
    Restart();
    EXPECT_EQ(Names(AccountManager::Instance().user->kids), (Strings{"Zoé", "Kid"}));
}

// FirstName() is for display and firstname is what is stored. The translation is applied on each
// read, so changing the language changes the shown name and leaves the record alone. Every "Kid"
// in the name is replaced, as "KidKid" shows, and a missing name is shown as empty text.
TEST_F(AccountTest, ShownNamesUseTheTranslationOfKid) {
    AccountManager& account = AccountManager::Instance();
    const auto kid2 = account.CreateLocalKid(std::nullopt, nullptr);
    EXPECT_EQ(kid2->FirstName(), "Kid 2");
    TranslationManager::Instance().SetLanguage("fr", false);
    EXPECT_EQ(kid2->FirstName(), "Enfant 2");
    EXPECT_EQ(kid2->firstname, "Kid 2");
    kid2->firstname = "KidKid";
    EXPECT_EQ(kid2->FirstName(), "EnfantEnfant");
    kid2->firstname.reset();
    EXPECT_EQ(kid2->FirstName(), "");
}

// ---- flags ----

TEST_F(AccountTest, UpdateOnAKidToCreateIsIgnored) {
    KidData kid;
    // The creation flag goes first because setting it stamps the state and makes the kid pending.
    // Only afterwards is the kid marked as sent by hand and its date noted.
    kid.SetFlagUpdate(KidFlagUpdate::STATE_CREATE);
    kid.flagSend = KidFlagSend::STATE_SEND;
    const DateTime created = kid.state->lastUpdate;
    Advance(60);
    // An ignored call leaves all three values alone: flag, date and sent mark. The server has yet
    // to create this kid, and a mere update in place of the creation would lose that.
    kid.SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
    EXPECT_EQ(kid.FlagUpdate(), KidFlagUpdate::STATE_CREATE);
    EXPECT_EQ(kid.state->lastUpdate, created);
    EXPECT_EQ(kid.flagSend, KidFlagSend::STATE_SEND);
    kid.SetFlagUpdate(KidFlagUpdate::STATE_UPDATE_WITH_AVATAR);
    EXPECT_EQ(kid.FlagUpdate(), KidFlagUpdate::STATE_CREATE);
    EXPECT_EQ(kid.flagSend, KidFlagSend::STATE_SEND);
    // A deletion does apply.
    kid.SetFlagUpdate(KidFlagUpdate::STATE_DELETE);
    // An accepted change shows in the same three values: the new flag, the moved date and the kid
    // pending again.
    EXPECT_EQ(kid.FlagUpdate(), KidFlagUpdate::STATE_DELETE);
    EXPECT_EQ(kid.state->lastUpdate, now);
    EXPECT_EQ(kid.flagSend, KidFlagSend::STATE_NONE);
}

// UPDATE_WITH_AVATAR outranks UPDATE. Taking the plain update would drop the note that a picture
// must go out, so the call has no effect and the sent mark stays. Setting the avatar flag again is
// accepted, though it is the same value, and makes the kid pending once more.
TEST_F(AccountTest, APendingPictureIsNotLostToAPlainUpdate) {
    KidData kid;
    kid.SetFlagUpdate(KidFlagUpdate::STATE_UPDATE_WITH_AVATAR);
    kid.flagSend = KidFlagSend::STATE_SEND;
    kid.SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
    EXPECT_EQ(kid.FlagUpdate(), KidFlagUpdate::STATE_UPDATE_WITH_AVATAR);
    EXPECT_EQ(kid.flagSend, KidFlagSend::STATE_SEND);
    kid.SetFlagUpdate(KidFlagUpdate::STATE_UPDATE_WITH_AVATAR);
    EXPECT_EQ(kid.flagSend, KidFlagSend::STATE_NONE);
}

// Accepted calls clear the sent mark, even one that sets STATE_NONE, but that one leaves the date
// alone. The clock advances only once, before the first call, so the second call must be the one
// that moves the date to now.
TEST_F(AccountTest, FlagChangesStampTheStateAndMakeTheKidPending) {
    KidData kid;
    const DateTime created = kid.state->lastUpdate;
    kid.flagSend = KidFlagSend::STATE_SEND;
    Advance(10);
    kid.SetFlagUpdate(KidFlagUpdate::STATE_NONE);
    EXPECT_EQ(kid.state->lastUpdate, created);  // STATE_NONE does not stamp
    EXPECT_EQ(kid.flagSend, KidFlagSend::STATE_NONE);
    kid.flagSend = KidFlagSend::STATE_SEND;
    kid.SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
    EXPECT_EQ(kid.FlagUpdate(), KidFlagUpdate::STATE_UPDATE);
    EXPECT_EQ(kid.state->lastUpdate, now);
    EXPECT_EQ(kid.flagSend, KidFlagSend::STATE_NONE);
}

// The two kids part at loading: the one with a flag gets the load time as its date and is pending
// again, though it was saved as sent; the one without a flag keeps its saved date.
TEST_F(AccountTest, AfterARestartFlaggedKidsArePendingAgainStampedAtLoadTime) {
    AccountManager& account = AccountManager::Instance();
    const auto kid = account.CurrentKid();
    kid->id = "a1";
    account.SetAllKidsSent();  // STATE_CREATE accepted by the server ...
    // Created after SetAllKidsSent() and put in front, so Noa is entry 0 after the restart and the
    // deleted kid is entry 1.
    auto plain = account.CreateLocalKid(std::string("Noa"), nullptr);
    plain->SetFlagUpdate(KidFlagUpdate::STATE_NONE);
    plain->flagSend = KidFlagSend::STATE_SEND;
    kid->SetFlagUpdate(KidFlagUpdate::STATE_DELETE);
    kid->flagSend = KidFlagSend::STATE_SEND;
    const DateTime before = kid->state->lastUpdate;
    account.SaveUserData();

    // An hour passes between saving and loading, so the date of the load cannot be mistaken for
    // that of the deletion.
    Advance(3600);
    Restart();
    const auto reloaded = AccountManager::Instance().ListKids(true);
    ASSERT_EQ(reloaded.size(), 2u);
    EXPECT_EQ(reloaded[1]->FlagUpdate(), KidFlagUpdate::STATE_DELETE);
    EXPECT_EQ(reloaded[1]->flagSend, KidFlagSend::STATE_NONE);
    EXPECT_EQ(reloaded[1]->state->lastUpdate, now);
    EXPECT_NE(reloaded[1]->state->lastUpdate, before);
    // A kid with nothing to send keeps its date.
    EXPECT_EQ(reloaded[0]->FlagUpdate(), KidFlagUpdate::STATE_NONE);
    // This is the clock's time before the hour was added, when Noa was created.
    EXPECT_EQ(reloaded[0]->state->lastUpdate, At(2024, 3, 2, 10, 0, 0));
}

TEST_F(AccountTest, SetAllKidsSentMarksEveryKidAndSaves) {
    AccountManager& account = AccountManager::Instance();
    account.CreateLocalKid(std::nullopt, nullptr);
    account.SetAllKidsSent();
    // ListKids(true) is used so that kids flagged as deleted would be checked as well.
    for (const auto& kid : account.ListKids(true)) EXPECT_EQ(kid->flagSend, KidFlagSend::STATE_SEND);
    // A later change of one kid makes only that kid pending again.
    account.user->kids[0]->firstname = "Lou";
    account.user->kids[0]->SetFlagUpdate(KidFlagUpdate::STATE_DELETE);
    EXPECT_EQ(account.user->kids[0]->flagSend, KidFlagSend::STATE_NONE);
    EXPECT_EQ(account.user->kids[1]->flagSend, KidFlagSend::STATE_SEND);
}

// ---- current kid ----

TEST_F(AccountTest, SettingTheCurrentKidMatchesByIdThenName) {
    AccountManager& account = AccountManager::Instance();
    // Ana and Ben have ids and Cy has none, so both ways of matching are covered. The list is set
    // directly and the current kid cleared, to leave no link to the default kid.
    account.user->kids = {MakeKid("Ana", std::string("1")), MakeKid("Ben", std::string("2")), MakeKid("Cy")};
    account.user->currentKid = nullptr;

    // The server's copy of Ben, renamed, replaces the entry with its id.
    const auto serverBen = MakeKid("Benjamin", std::string("2"));
    // The id decides although the names differ. The object passed in takes the place of the list
    // entry, so the current kid and the list keep sharing one object.
    account.SetCurrentKid(serverBen);
    EXPECT_EQ(account.user->kids[1], serverBen);
    EXPECT_EQ(account.CurrentKid(), serverBen);

    // Neither side has an id here, so the name finds the entry.
    const auto cy = MakeKid("Cy");
    account.SetCurrentKid(cy);
    EXPECT_EQ(account.user->kids[2], cy);
    EXPECT_EQ(account.CurrentKid(), cy);

    // Without a match nothing changes.
    account.SetCurrentKid(MakeKid("Dan", std::string("9")));
    EXPECT_EQ(account.CurrentKid(), cy);

    // Null clears the choice, and the next CurrentKid() then picks the first entry of the list.
    account.SetCurrentKid(nullptr);
    EXPECT_EQ(account.CurrentKid(), account.user->kids[0]);
    Restart();
    EXPECT_EQ(AccountManager::Instance().CurrentKid()->firstname, "Ana");
}

TEST_F(AccountTest, SettingTheCurrentKidWithoutARecordIsLogged) {
    AccountManager& account = AccountManager::Instance();
    // Without a record each accessor has an answer that needs none: no current kid, an empty list,
    // sound on, and false for a language that could not be set.
    account.user.reset();
    LogCapture log;
    account.SetCurrentKid(MakeKid("Ana"));
    EXPECT_TRUE(log.Contains("ERROR USER NULL"));
    EXPECT_EQ(account.CurrentKid(), nullptr);
    EXPECT_TRUE(account.ListKids(true).empty());
    EXPECT_TRUE(account.Sound());
    EXPECT_FALSE(account.SetLanguage("fr"));
    account.user = std::make_shared<UserData>();
}

// The saved current kid is an object of its own with nothing but a name. Loading must swap it for
// the list entry, or later changes to the current kid would miss the list.
TEST_F(AccountTest, LoadingReLinksTheCurrentKidToTheListEntryWithItsName) {
    AccountManager& account = AccountManager::Instance();
    account.user->kids = {MakeKid("Ana"), MakeKid("Ben"), MakeKid("Ben")};
    // Two entries are named Ben; this id shows which one was linked. The last match wins, so the
    // result is entry 2 and not entry 1.
    account.user->kids[2]->id = "last";
    account.user->currentKid = MakeKid("Ben");
    account.SaveUserData();
    Restart();
    AccountManager& reloaded = AccountManager::Instance();
    EXPECT_EQ(reloaded.CurrentKid(), reloaded.user->kids[2]);
    EXPECT_EQ(reloaded.CurrentKid()->id, "last");
}

TEST_F(AccountTest, TheFirstNonDeletedKidBecomesCurrent) {
    AccountManager& account = AccountManager::Instance();
    account.user->kids = {MakeKid("Ana"), MakeKid("Ben")};
    account.user->kids[0]->SetFlagUpdate(KidFlagUpdate::STATE_DELETE);
    // The current kid is itself the deleted one, so the call has to move off it: Ana at entry 0 is
    // passed over and Ben at entry 1 is taken.
    account.user->currentKid = account.user->kids[0];
    account.SetCurrentKidFirstNonDelete();
    EXPECT_EQ(account.CurrentKid()->firstname, "Ben");
}

// ---- fetch answers ----

class UpdateUserDataTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        AccountManager& account = AccountManager::Instance();
        account.user->email = "old@example.com";
        local = account.CurrentKid();
        // A fixed date for the tests to place the server's kid before, at or after. It is written
        // straight into the state because SetFlagUpdate() would stamp the present time.
        local->state->lastUpdate = At(2024, 3, 1);
        // Puts the old e-mail in the file, so a test can tell after a restart whether the new one
        // was saved.
        account.SaveUserData();
    }

    // The first kid has the name and date under test and is passed as the server's current kid.
    // The second makes the list longer than the local one, so a replaced list is easy to tell from
    // a kept one.
    std::vector<std::shared_ptr<KidData>> ServerKids(const std::string& pName, DateTime pLastUpdate) {
        auto kid = MakeKid(pName, std::string("s1"));
        kid->state->lastUpdate = pLastUpdate;
        return {kid, MakeKid("Other", std::string("s2"))};
    }

    // The kid that was current before the answer came. Finding this same pointer afterwards means
    // that the local data was kept.
    std::shared_ptr<KidData> local;
};

// The e-mail is taken over whatever becomes of the kids. The server's kid is a month older than
// the local one, so the list and the current kid stay.
TEST_F(UpdateUserDataTest, AnOlderServerKidChangesOnlyTheEmail) {
    AccountManager& account = AccountManager::Instance();
    const auto server = ServerKids("Kid", At(2024, 2, 1));
    account.UpdateUserData(std::string("new@example.com"), server, server[0]);
    EXPECT_EQ(account.user->email, "new@example.com");
    EXPECT_EQ(account.CurrentKid(), local);
    EXPECT_EQ(account.user->kids.size(), 1u);
    // The e-mail is written by the next save only.
    Restart();
    EXPECT_EQ(AccountManager::Instance().user->email, "old@example.com");
}

// The server's kid has to be strictly newer. On a tie the local data is kept, as it may hold work
// of the same moment.
TEST_F(UpdateUserDataTest, AnEqualDateKeepsTheLocalData) {
    AccountManager& account = AccountManager::Instance();
    const auto server = ServerKids("Kid", At(2024, 3, 1));
    account.UpdateUserData(std::string("new@example.com"), server, server[0]);
    EXPECT_EQ(account.CurrentKid(), local);
}

// A newer date is not enough: the first name has to match as well. The null e-mail is taken over
// like any other value and clears the old one.
TEST_F(UpdateUserDataTest, AnotherFirstNameKeepsTheLocalDataEvenWhenNewer) {
    AccountManager& account = AccountManager::Instance();
    const auto server = ServerKids("Léo", At(2024, 4, 1));
    account.UpdateUserData(std::nullopt, server, server[0]);
    EXPECT_FALSE(account.user->email);
    EXPECT_EQ(account.CurrentKid(), local);
}

// Same name and a month newer, so both conditions hold and the whole list is replaced, not just
// the matching kid. This path also saves, as the restart shows, unlike the one that changes only
// the e-mail.
TEST_F(UpdateUserDataTest, ANewerServerKidOfTheSameNameReplacesTheKids) {
    AccountManager& account = AccountManager::Instance();
    LogCapture log;
    const auto server = ServerKids("Kid", At(2024, 4, 1));
    account.UpdateUserData(std::string("new@example.com"), server, server[0]);
    EXPECT_TRUE(log.Contains("Overwrite local data "));
    EXPECT_EQ(account.CurrentKid(), server[0]);
    EXPECT_EQ(Names(account.user->kids), (Strings{"Kid", "Other"}));
    Restart();
    EXPECT_EQ(AccountManager::Instance().user->email, "new@example.com");
    EXPECT_EQ(AccountManager::Instance().CurrentKid()->id, "s1");
}

TEST_F(UpdateUserDataTest, ForceUserUpdateWinsOnceWhateverTheDates) {
    AccountManager& account = AccountManager::Instance();
    // The flag bypasses both the name and the date check, and is used up by one answer. The second
    // answer, with another name and an older date, goes through the normal rules again and changes
    // nothing.
    account.forceUserUpdate = true;
    const auto server = ServerKids("Someone", At(2020, 1, 1));
    account.UpdateUserData(std::string("new@example.com"), server, server[0]);
    EXPECT_FALSE(account.forceUserUpdate);
    EXPECT_EQ(account.CurrentKid(), server[0]);

    const auto again = ServerKids("Else", At(2019, 1, 1));
    account.UpdateUserData(std::string("new@example.com"), again, again[0]);
    EXPECT_EQ(account.CurrentKid(), server[0]);
}

TEST_F(UpdateUserDataTest, WithoutALocalCurrentKidTheServerWins) {
    AccountManager& account = AccountManager::Instance();
    // Set on the record itself, since CurrentKid() would choose a kid as soon as it was called.
    // With no local date or name to compare, even a very old server kid is accepted.
    account.user->currentKid = nullptr;
    const auto server = ServerKids("Zed", At(2000, 1, 1));
    account.UpdateUserData(std::nullopt, server, server[0]);
    EXPECT_EQ(account.CurrentKid(), server[0]);
}

// An answer without kids must not empty the local list: there is no server kid to compare, so the
// overwrite does not happen.
TEST_F(UpdateUserDataTest, AnEmptyServerListWithoutCurrentKidKeepsTheLocalKids) {
    AccountManager& account = AccountManager::Instance();
    account.UpdateUserData(std::nullopt, {}, nullptr);
    EXPECT_EQ(account.CurrentKid(), local);
}

// ---- anonymous data ----

class AnonymousKidTest : public AccountTest {
protected:
    // Writes the anonymous file with a current kid of that name and total time.
    void WriteAnonymous(const std::string& pName, std::uint32_t pTotalTime) {
        UserData anonymous;
        auto kid = MakeKid(pName);
        kid->state->totalTime = pTotalTime;
        kid->state->LibertyList = {"0|1|1|1,0,0|0,1,0"};
        anonymous.kids = {kid};
        // The current kid is the list entry itself, as in a record the app has saved.
        anonymous.currentKid = kid;
        // A failed ASSERT leaves only this helper. The test that called it goes on, and its own
        // checks must then show the failure.
        ASSERT_TRUE(FileManager::SerializeData(anonymous, AnonymousFile()));
    }

    // An account with the given kids, as after a login.
    void LogIn(std::vector<std::shared_ptr<KidData>> pKids) {
        AccountManager& account = AccountManager::Instance();
        // Opening the account empties the list of kids, so the given ones can only be set after
        // it.
        account.InitializeAccount(std::string("p@example.com"), std::string("token"));
        account.user->kids = std::move(pKids);
        account.SaveUserData();
    }
};

// The account has a kid of the same name and the anonymous time of 500 is ahead, so by the
// ordinary rules this would be a match. The name alone rules it out: no kid is attached or
// created, yet the file is still removed.
TEST_F(AnonymousKidTest, MadisonIsNeverAttached) {
    LogIn({MakeKid("Madison", std::string("1"))});
    WriteAnonymous("Madison", 500);
    EXPECT_EQ(AccountManager::Instance().AttachNonLoggedInKid(""), nullptr);
    EXPECT_FALSE(fs::exists(AnonymousFile()));
    EXPECT_EQ(AccountManager::Instance().user->kids.size(), 1u);
}

TEST_F(AnonymousKidTest, MatchByTrimmedFirstNameRegardlessOfCase) {
    // Spaces on the account's side and mixed case on the other, with an accented letter that must
    // change case too: both come down to "LÉA", the form the log shows.
    auto accountKid = MakeKid("  Léa ", std::string("1"));
    accountKid->state->totalTime = 900;
    LogIn({MakeKid("Tom", std::string("2")), accountKid});
    WriteAnonymous("lÉA", 100);
    LogCapture log;
    const auto attached = AccountManager::Instance().AttachNonLoggedInKid("");
    EXPECT_EQ(attached, accountKid);
    EXPECT_TRUE(log.Contains("Attaching unloggedKid's firstName => LÉA"));
    // Less advanced: the account's state stays.
    EXPECT_EQ(accountKid->state->totalTime, 900u);
    EXPECT_FALSE(log.Contains("more advanced"));
    EXPECT_FALSE(fs::exists(AnonymousFile()));
}

TEST_F(AnonymousKidTest, AMoreAdvancedStateRevivesADeletedAccountKid) {
    auto deleted = MakeKid("Sam", std::string("7"));
    deleted->state->totalTime = 300;
    // A deleted kid still counts as a match by name. Otherwise a second Sam would be created
    // beside the one that is flagged.
    deleted->SetFlagUpdate(KidFlagUpdate::STATE_DELETE);
    LogIn({MakeKid("Tom", std::string("2")), deleted});
    WriteAnonymous("Sam", 300);  // equal counts as more advanced
    // Moves the clock past the deletion, so that the date of the attached state can only come from
    // the attaching.
    Advance(30);
    LogCapture log;
    const auto attached = AccountManager::Instance().AttachNonLoggedInKid("");
    ASSERT_EQ(attached, deleted);
    EXPECT_TRUE(log.Contains("UnloggedKid is more advanced than logged one => saving data"));
    EXPECT_EQ(attached->FlagUpdate(), KidFlagUpdate::STATE_UPDATE);
    EXPECT_EQ(attached->state->LibertyList, (Strings{"0|1|1|1,0,0|0,1,0"}));
    EXPECT_EQ(attached->state->lastUpdate, now);
    EXPECT_EQ(Names(AccountManager::Instance().ListKids(false)), (Strings{"Tom", "Sam"}));
    Restart();
    EXPECT_EQ(AccountManager::Instance().user->kids[1]->FlagUpdate(), KidFlagUpdate::STATE_UPDATE);
}

// With the account kid's drawings at stake, a state that counts as more advanced is merged and not
// simply copied over. The result lists the anonymous drawings first, then those of the account
// that are not among them: in the second case one drawing is on both sides and appears once, so
// three inputs give two. The kid is flagged for an update only if it gained something.
TEST_F(AnonymousKidTest, AttachingLosesNoDrawingOfEitherSide) {
    struct Case {
        const char* name;
        Strings anonymousDrawings;
        Strings accountDrawings;
        Strings expected;
        KidFlagUpdate flag;
    };
    const Case cases[] = {
        // A new device's empty "Kid" leaves the account kid as it is.
        {"anonymous without drawings", {}, {"0|1|1|1,1,1|0,0,1"}, {"0|1|1|1,1,1|0,0,1"}, KidFlagUpdate::STATE_NONE},
        {"both with drawings", {"0|1|1|1,0,0|0,1,0"}, {"0|1|1|1,1,1|0,0,1", "0|1|1|1,0,0|0,1,0"},
         {"0|1|1|1,0,0|0,1,0", "0|1|1|1,1,1|0,0,1"}, KidFlagUpdate::STATE_UPDATE},
        {"account without drawings", {"0|1|1|1,0,0|0,1,0"}, {}, {"0|1|1|1,0,0|0,1,0"}, KidFlagUpdate::STATE_UPDATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto accountKid = MakeKid("Kid", std::string("1"));
        accountKid->state->LibertyList = c.accountDrawings;
        LogIn({accountKid});
        // Both sides have a total time of zero, and a tie counts as more advanced. So even the
        // anonymous kid without drawings gets as far as the merge, where it must not wipe the
        // account's.
        WriteAnonymous("Kid", 0);
        {
            // The helper puts one drawing of its own in the file, so the file is read back, given
            // the drawings of this case and written again.
            auto anonymous = FileManager::DeserializeData<UserData>(AnonymousFile());
            anonymous->currentKid->state->LibertyList = c.anonymousDrawings;
            ASSERT_TRUE(FileManager::SerializeData(*anonymous, AnonymousFile()));
        }
        const auto attached = AccountManager::Instance().AttachNonLoggedInKid("");
        ASSERT_EQ(attached, accountKid);
        EXPECT_EQ(attached->state->LibertyList, c.expected);
        EXPECT_EQ(attached->FlagUpdate(), c.flag);
    }
}

// No kid of the account is called Nina, so a new one is made from the anonymous state, drawing
// included. It goes to the front and is flagged as a creation, since the server does not have it
// yet.
TEST_F(AnonymousKidTest, WithoutAMatchTheKidIsCreatedWithItsState) {
    LogIn({MakeKid("Tom", std::string("2"))});
    WriteAnonymous("Nina", 10);
    const auto attached = AccountManager::Instance().AttachNonLoggedInKid("");
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->firstname, "Nina");
    EXPECT_EQ(attached->FlagUpdate(), KidFlagUpdate::STATE_CREATE);
    EXPECT_EQ(attached->state->LibertyList.size(), 1u);
    EXPECT_EQ(Names(AccountManager::Instance().user->kids), (Strings{"Nina", "Tom"}));
}

TEST_F(AnonymousKidTest, AForcedNameIsUsedWhenTheAccountHasIt) {
    auto tom = MakeKid("Tom", std::string("2"));
    LogIn({MakeKid("Nina", std::string("1")), tom});
    WriteAnonymous("Kid", 10);
    // The forced name comes before the file's own name and is matched in the same way, trimmed and
    // regardless of case: " tom" finds Tom.
    EXPECT_EQ(AccountManager::Instance().AttachNonLoggedInKid(" tom"), tom);

    // Attaching uses the file up, so the second try needs a new one. The account has no "Nobody",
    // so the kid's own name counts again; that is not there either, and the kid is created as
    // "Kid", not under the forced name.
    WriteAnonymous("Kid", 10);
    const auto created = AccountManager::Instance().AttachNonLoggedInKid("Nobody");
    EXPECT_EQ(created->firstname, "Kid");
}

// A missing file and one that does not parse both end as no kid. The unreadable one is removed as
// well, so it is not met again at the next login.
TEST_F(AnonymousKidTest, NoFileOrAnUnreadableFileGivesNoKid) {
    LogIn({MakeKid("Tom")});
    EXPECT_EQ(AccountManager::Instance().RetrieveNonLoggedInKid(), nullptr);
    WriteBytes(AnonymousFile(), "not xml at all");
    EXPECT_EQ(AccountManager::Instance().AttachNonLoggedInKid(""), nullptr);
    EXPECT_FALSE(fs::exists(AnonymousFile()));
}

// The comparison is "at least as much time", not "more". Two equal states are each ahead of the
// other, so it cannot serve as an order for sorting.
TEST_F(AnonymousKidTest, StatesOfEqualTimeAreEachMoreAdvanced) {
    KidState a, b;
    EXPECT_TRUE(a.IsMoreAdvancedThan(b));
    EXPECT_TRUE(b.IsMoreAdvancedThan(a));
    a.totalTime = 1;
    EXPECT_TRUE(a.IsMoreAdvancedThan(b));
    EXPECT_FALSE(b.IsMoreAdvancedThan(a));
}

// ---- log-out ----

TEST_F(AccountTest, LogOutStartsAFreshAnonymousRecord) {
    std::vector<std::string> events;
    // The listener writes into the local events list by reference. It has to be replaced before
    // the test ends, because the singleton outlives the list.
    GoogleAnalyticsSingleton::Instance().SetListener([&](bool, const std::string& pName) { events.push_back(pName); });
    AccountManager& account = AccountManager::Instance();
    account.InitializeAccount(std::string("p@example.com"), std::string("tok"));
    account.CreateLocalKid(std::string("Ana"), nullptr);
    // The record and the preferences get two different languages, neither of them the device's, so
    // the check below shows which source the fresh record used.
    account.SetLanguage("de");
    platform->Services().preferences->SetString("language", "it");

    account.LogOut();
    GoogleAnalyticsSingleton::Instance().SetListener({});

    EXPECT_EQ(events, (Strings{"Dashboard_LogOut"}));
    EXPECT_FALSE(account.IsConnected());
    EXPECT_EQ(Names(account.user->kids), (Strings{"Kid"}));
    EXPECT_EQ(account.CurrentKid(), account.user->kids[0]);
    // The fresh record takes the device language (whether the chosen language should carry over is still open).
    EXPECT_EQ(account.Language(), "en");
    // Logged in: no anonymous copy.
    EXPECT_FALSE(fs::exists(AnonymousFile()));
    // The fresh record is on disk right after the log-out, so the next start finds it and not the
    // account's kids.
    ASSERT_TRUE(fs::exists(DataFile()));
    Restart();
    EXPECT_EQ(Names(AccountManager::Instance().user->kids), (Strings{"Kid"}));
}

TEST_F(AccountTest, LogOutWhileAnonymousKeepsACopyOfTheData) {
    AccountManager& account = AccountManager::Instance();
    account.CurrentKid()->state->LibertyList = {"0|1|1|1,0,0|1,0,0"};
    account.SaveUserData();
    // Read after the save, so it is the exact file that the log-out has to keep.
    const std::string before = ReadBytes(DataFile());
    account.LogOut();
    // The copy matches byte for byte, while the data file now holds the fresh record. No temporary
    // file may stay beside the copy.
    EXPECT_EQ(ReadBytes(AnonymousFile()), before);
    EXPECT_NE(ReadBytes(DataFile()), before);
    EXPECT_FALSE(fs::exists(AnonymousFile().string() + ".tmp"));
}

TEST_F(AccountTest, TokenAndEmailAccessors) {
    AccountManager& account = AccountManager::Instance();
    EXPECT_FALSE(account.TokenAccount());
    // An empty token counts as none, for the accessor and for IsConnected() alike. Checking only
    // whether the value is present would take this record for a logged-in one.
    account.user->token = "";
    EXPECT_FALSE(account.TokenAccount());
    EXPECT_FALSE(account.IsConnected());
    account.InitializeAccount(std::string("a@b.cd"), std::string("t0k"));
    EXPECT_EQ(account.TokenAccount(), "t0k");
    EXPECT_EQ(account.GetEmailAccount(), "a@b.cd");
    EXPECT_TRUE(account.IsConnected());
    // Opening an account drops the kids of the earlier record. The current kid is read from the
    // field, because CurrentKid() makes a choice of its own.
    EXPECT_TRUE(account.user->kids.empty());
    EXPECT_FALSE(account.user->currentKid);
}

// ---- settings stored with the account ----

// Sound off silences the drawing music only (by not posting it): no volume
// changes, so interface cues and clips keep playing.
TEST_F(AccountTest, SoundIsSavedAndLeavesTheVolumesAlone) {
    AccountManager& account = AccountManager::Instance();
    EXPECT_TRUE(account.Sound());
    account.SetSound(false);
    EXPECT_FALSE(account.Sound());
    EXPECT_FLOAT_EQ(platform->Audio().GlobalVolume(), 1.0f);  // not changed by the setter
    Restart();
    // Loads the record before the volumes are checked: a load that applied the saved setting to
    // the audio would show up in the next lines. The same is done with sound switched on again.
    AccountManager::Instance();
    EXPECT_FALSE(AccountManager::Instance().Sound());
    EXPECT_FLOAT_EQ(platform->Audio().GlobalVolume(), 1.0f);
    EXPECT_FLOAT_EQ(platform->Music().volume, 1.0f);
    AccountManager::Instance().SetSound(true);
    Restart();
    AccountManager::Instance();
    EXPECT_FLOAT_EQ(platform->Audio().GlobalVolume(), 1.0f);
    EXPECT_FLOAT_EQ(platform->Music().volume, 1.0f);
}

TEST_F(AccountTest, LoadingWithoutAudioServicesIsFine) {
    AccountManager::Instance().SetSound(false);
    Restart();
    // Taken away between the restart and the next Instance(), so that the load itself runs without
    // them. The saved setting must still be read.
    platform->Services().audio.reset();
    platform->Services().music.reset();
    EXPECT_FALSE(AccountManager::Instance().Sound());
}

// The flag is kept as the text "True" or "False" and not in the account's file. Reading also
// accepts "true"; a missing value or other text such as "maybe" counts as not seen.
TEST_F(AccountTest, RateUsFlagLivesInThePreferences) {
    AccountManager& account = AccountManager::Instance();
    IPreferences& preferences = *platform->Services().preferences;
    EXPECT_FALSE(account.HasSeenRateUsPopup());
    account.SetHasSeenRateUsPopup(true);
    EXPECT_EQ(preferences.GetString("hasSeenRateUsPopup", ""), "True");
    EXPECT_TRUE(account.HasSeenRateUsPopup());
    account.SetHasSeenRateUsPopup(false);
    EXPECT_EQ(preferences.GetString("hasSeenRateUsPopup", ""), "False");
    EXPECT_FALSE(account.HasSeenRateUsPopup());
    preferences.SetString("hasSeenRateUsPopup", "true");
    EXPECT_TRUE(account.HasSeenRateUsPopup());
    preferences.SetString("hasSeenRateUsPopup", "maybe");
    EXPECT_FALSE(account.HasSeenRateUsPopup());
}

TEST_F(AccountTest, UserDataObserversAreCalledInOrderAndCanLeave) {
    AccountManager& account = AccountManager::Instance();
    std::vector<int> calls;
    account.AddUserDataUpdateObserver([&] { calls.push_back(1); });
    // Adding returns a handle, the only thing needed to leave again. The first round gives 1 and
    // 2; after the second observer has left, the next round adds just another 1.
    const auto second = account.AddUserDataUpdateObserver([&] { calls.push_back(2); });
    account.NotifyUserUpdate();
    account.RemoveUserDataUpdateObserver(second);
    account.NotifyUserUpdate();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
}

// The file names are part of what is stored: with a changed name, a start would no longer find the
// record written before.
TEST_F(AccountTest, PathsAreInTheDataFolder) {
    EXPECT_EQ(ConstantPath::PATH_USER_DATA(), DataFile());
    EXPECT_EQ(ConstantPath::PATH_USER_DATA_NOT_LOGGED_IN(), AnonymousFile());
    EXPECT_EQ(ConstantPath::PATH_CACHE_REQUESTS(), platform->DataFolder() / "requestsCache.xml");
    EXPECT_EQ(ConstantPath::PATH_REQUESTS_NOT_LOGGED_IN(), platform->DataFolder() / "NotLoggedInRequests.xml");
}

// The name depends on the URL alone, so the same address leads to the same picture file. It is the
// digest as 32 lower-case hex digits with ".png" added.
TEST_F(AccountTest, PictureNamesAreTheMd5OfTheUrl) {
    EXPECT_EQ(KidData::PictureNameOf("https://example.com/kids/42.png"), "883104d865b0fde799f1231fcd4552b9.png");
    EXPECT_EQ(KidData::PictureNameOf(""), "d41d8cd98f00b204e9800998ecf8427e.png");
    // A null kid is a permitted argument. An id has to be present and not empty to count, so a kid
    // with id "" is treated like one that has none.
    EXPECT_FALSE(KidData::hasValidID(nullptr));
    KidData kid;
    EXPECT_FALSE(KidData::hasValidID(&kid));
    kid.id = "";
    EXPECT_FALSE(KidData::hasValidID(&kid));
    kid.id = "x";
    EXPECT_TRUE(KidData::hasValidID(&kid));
}
