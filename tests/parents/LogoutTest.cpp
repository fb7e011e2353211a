#include <filesystem>
#include <optional>

#include "ParentServerFixture.h"
#include "account/FileManager.h"
#include "account/KidLibrary.h"
#include "account/UserData.h"

// Both log-out buttons of the parent area, the main page's and the account
// page's, take the same path: with changes the server has not got, the first
// tap tells the parent and sends them; only a second tap logs out, and what
// is still unsent comes back at the account's next login here.
namespace {
struct LogoutCase {
    const char* name;
    // The page the button is on: the main page, or the account page's kid panel.
    bool onAccountPage;
    const char* button;
    bool unsent;
};

const LogoutCase kLogoutCases[] = {
    {"MainPageWithUnsentChanges", false, "btnLogout", true},
    {"AccountPageWithUnsentChanges", true, "btnLogoutKids", true},
    {"MainPageAllSent", false, "btnLogout", false},
    {"AccountPageAllSent", true, "btnLogoutKids", false},
};

// The copy of the unsent changes a log-out keeps, if any.
std::optional<std::filesystem::path> KeptAccountFileIn(const std::filesystem::path& pFolder) {
    for (const auto& entry : std::filesystem::directory_iterator(pFolder)) {
        if (entry.path().filename().string().starts_with("KeptAccount-")) return entry.path();
    }
    return std::nullopt;
}
}  // namespace

class LogoutTest : public ParentServerTest, public ::testing::WithParamInterface<LogoutCase> {
protected:
    void LogInThroughThePage() {
        OpenAccountPage();
        Type("parent@example.org", "secret1");
        Tap(Named("btnValidate"));
        ASSERT_TRUE(FramesUntil([] { return AccountManager::Instance().IsConnected(); }));
        ASSERT_TRUE(Settle());
        Wait(2.5);
        ASSERT_TRUE(Settle());
    }
    // Where the case's button shows: the main page, or the account page.
    void GoToThePage() {
        if (!GetParam().onAccountPage) return;
        Tap(Named("btn_account"));
        Wait(0.6);
    }
    std::string NoticeShown() {
        const char* name = GetParam().onAccountPage ? "lblLogoutNotice" : "lblStorageNotice";
        Object* notice = scene->Find(name);
        return notice ? notice->GetComponent<Label>()->text : std::string();
    }
    bool ServerHas(const std::string& pRecord) {
        for (const auto& kid : server.Kids("parent@example.org")) {
            if (kid.contains("state") && kid["state"].dump().find(pRecord) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_P(LogoutTest, UnsentChangesAreToldAndSentBeforeTheLogOut) {
    const LogoutCase& c = GetParam();
    server.AddAccount("parent@example.org", "secret1", {"Léa"});
    Start();
    LogInThroughThePage();
    Dashboard().Back();
    Wait(0.6);

    // A drawing made while the server refuses everything stays unsent.
    const std::string drawing = Record48(0, 7);
    if (c.unsent) server.FailWith(503);
    KidLibrary::Instance().AddDrawing(KidLibrary::Shelf::Liberty, drawing);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(AccountManager::Instance().HasUnsentChanges(), c.unsent);
    GoToThePage();

    const int chains = server.Count("/api/chain");
    Tap(Named(c.button));
    if (c.unsent) {
        // Told, and the changes are on their way again; still logged in.
        EXPECT_TRUE(AccountManager::Instance().IsConnected());
        EXPECT_EQ(NoticeShown().find(TranslationManager::Instance().Translate("logoutUnsent")), 0u) << NoticeShown();
        ASSERT_TRUE(Settle());
        EXPECT_GT(server.Count("/api/chain"), chains);
        EXPECT_TRUE(AccountManager::Instance().HasUnsentChanges());
        // The second tap logs out; the drawing waits for the account on this device.
        Tap(Named(c.button));
    }
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(AccountManager::Instance().IsConnected());
    EXPECT_EQ(Login().txtEmail->Text(), "");
    EXPECT_EQ(Login().txtPassword->Text(), "");
    EXPECT_FALSE(Login().LogoutWarned());
    const auto kept = KeptAccountFileIn(platform.DataFolder());
    EXPECT_EQ(kept.has_value(), c.unsent);
    if (kept) {
        // For this user alone, and without the session token.
        namespace fs = std::filesystem;
        EXPECT_EQ(fs::status(*kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        const auto record = FileManager::DeserializeData<UserData>(*kept);
        ASSERT_TRUE(record);
        EXPECT_FALSE(record->token);
        EXPECT_EQ(record->email, "parent@example.org");
    }
    if (c.onAccountPage) {
        // The page turns to the form.
        EXPECT_TRUE(Named("panLogin").ActiveInHierarchy());
        EXPECT_EQ(scene->Find("panKidManagement"), nullptr);
    }

    // The next login brings the drawing back and sends it.
    server.FailWith(0);
    Dashboard().SetCurrentMenu(nullptr);
    Wait(1);
    OpenAccountPage();
    Type("parent@example.org", "secret1");
    Tap(Named("btnValidate"));
    ASSERT_TRUE(FramesUntil([] { return AccountManager::Instance().IsConnected(); }));
    ASSERT_TRUE(Settle());
    Wait(2.5);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(ServerHas(drawing));
    bool onDevice = false;
    for (const auto& kid : AccountManager::Instance().ListKids(false)) {
        const auto records = KidLibrary::Instance().Records(KidLibrary::Shelf::Liberty, kid);
        onDevice = onDevice || std::find(records.begin(), records.end(), drawing) != records.end();
    }
    EXPECT_TRUE(onDevice);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LogoutTest, ::testing::ValuesIn(kLogoutCases),
                         [](const ::testing::TestParamInfo<LogoutCase>& pInfo) { return std::string(pInfo.param.name); });
