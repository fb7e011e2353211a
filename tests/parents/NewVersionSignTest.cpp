#include "ParentAreaFixture.h"
#include "parents/NewVersionSign.h"

// A new version installed beside the running one shows on the dashboard only,
// gives way to a problem with the files, and its button starts it.
TEST_F(ParentAreaTest, ANewVersionIsOfferedToTheParentOnTheDashboardAndStartsOnlyWhenAccepted) {
    Start();
    Object& sign = *scene->Find("panNewVersion", true);
    OpenDashboard();
    ASSERT_TRUE(Dashboard().IsOpen());
    EXPECT_FALSE(sign.ActiveInHierarchy()) << "no new version yet";
    Dashboard().Back();
    Wait(1);

    platform.Device().newVersionReady = true;
    Frames(2);
    // Home shows nothing of it to the child.
    EXPECT_FALSE(sign.ActiveInHierarchy());
    OpenDashboard();
    ASSERT_TRUE(sign.ActiveInHierarchy());
    EXPECT_EQ(Named("lblNewVersion").GetComponent<Label>()->text, TranslationManager::Instance().Translate("dashboard_newVersion"));
    EXPECT_EQ(platform.Device().newVersionStarts, 0);

    // A problem with the files is told in the same place first.
    Object& notice = *scene->Find("lblStorageNotice", true);
    notice.SetActive(true);
    Frames(2);
    EXPECT_FALSE(sign.ActiveSelf());
    notice.SetActive(false);
    Frames(2);
    ASSERT_TRUE(sign.ActiveSelf());

    Tap(Named("btnNewVersion"));
    EXPECT_EQ(platform.Device().newVersionStarts, 1);
}
