#include "SyncTestSupport.h"

namespace {

// A new drawing with two strokes, saved by going back home.
const char* kDrawAndSave = R"(wait 0.5
tap @NewDrawingButton
wait 1.2
tap @btnNewDrawing
wait 1
drag 0.3,0.3 0.8,0.8 0.8
drag 0.3,0.7 0.8,0.25 0.8
wait 0.6
tap @btnBack
wait 1
quit
)";

// The first drawing of the home row opened for editing, one more stroke, saved.
const char* kEditFirstDrawing = R"(wait 0.5
tap @DrawingItem
wait 1
tap @btnEdit
wait 1
drag 0.2,0.5 0.9,0.5 0.8
wait 0.6
tap @btnBack
wait 1
quit
)";

const char* kLookAtHome = R"(wait 0.5
quit
)";

// The first field of a record: its edit count.
int EditCount(const std::string& pRecord) { return std::stoi(pRecord.substr(0, pRecord.find('|'))); }

}  // namespace

TEST_P(SyncTest, TwoDevicesShareTheDrawingsOfOneAccount) {
    const auto deviceA = Folder("deviceA");
    const auto deviceB = Folder("deviceB");
    const std::string family = "family@example.org";

    LogIn(deviceA, family);
    std::vector<std::string> drawnOnA;
    ASSERT_EQ(RunApp(deviceA, kDrawAndSave, false, [&] { drawnOnA = FreeRowShown(); }), 0);
    ASSERT_EQ(drawnOnA.size(), 1u);

    LogIn(deviceB, family);
    std::vector<std::string> shownOnB;
    ASSERT_EQ(RunApp(deviceB, kLookAtHome, false, [&] { shownOnB = FreeRowShown(); }), 0);
    EXPECT_EQ(shownOnB, drawnOnA);

    std::vector<std::string> editedOnB;
    ASSERT_EQ(RunApp(deviceB, kEditFirstDrawing, false, [&] { editedOnB = FreeRowShown(); }), 0);
    ASSERT_EQ(editedOnB.size(), 1u);
    EXPECT_EQ(EditCount(editedOnB[0]), EditCount(drawnOnA[0]) + 1);

    // A new start of A fetches the account: the edit made on B shows.
    std::vector<std::string> shownOnA;
    ASSERT_EQ(RunApp(deviceA, "wait 8\nquit\n", true, [&] { shownOnA = FreeRowShown(); }), 0);
    EXPECT_EQ(shownOnA, editedOnB);
}

INSTANTIATE_TEST_SUITE_P(Storage, SyncTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& pInfo) { return pInfo.param ? "PostgreSQL" : "SQLite"; });
