/*
 * Follows a drawing from its manage screen to a JPEG in the gallery, and a new drawing from the
 * choice of size to the opened grid. Saved drawings are put in place before Start, since the scene
 * reads them as it comes up; Frames and Wait then advance the app so that its timed steps can run.
 * Results are read from the screen's objects, the test platform's recorded sounds and files, and
 * the analytics events.
 */
#include "MainSceneFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "account/GoogleAnalyticsSingleton.h"
#include "engine/ui/Image.h"
#include "library/GridSizeItem.h"
#include "platform/sdl/JpegGalleryWriter.h"
#include "platform/sdl/PictureEncoder.h"

namespace {
// Collects analytics event names for as long as it lives. The listener captures this and the
// singleton outlives the test, so the destructor must detach it, and a log must not be copied or
// moved while listening.
struct EventLog {
    std::vector<std::string> names;
    EventLog() {
        GoogleAnalyticsSingleton::Instance().SetListener([this](bool, const std::string& pName) { names.push_back(pName); });
    }
    ~EventLog() { GoogleAnalyticsSingleton::Instance().SetListener(nullptr); }
    long Count(const std::string& pName) const { return std::count(names.begin(), names.end(), pName); }
};
}  // namespace

TEST_F(MainSceneTest, TwoTapsOnExportWithinTheFlashMakeOnePicture) {
    GivenDrawings({Record48(0, 12)});
    EventLog events;
    Start();
    MenuAccueuil::ItemsOf(*Home().LibertyContentParent).at(0)->OnClick();
    Frames(2);
    Object& exportButton = Named("btnExport");

    Tap(exportButton);
    EXPECT_TRUE(Manage()._rayBlocker->ActiveSelf());
    EXPECT_TRUE(Manage().panLoading->ActiveSelf());
    // Loading: 0.2 s, then one mark every 0.2 s, then the picture and the flash.
    Wait(0.2 + 0.2 * Manage().tabProgress.size() + 0.1);
    EXPECT_TRUE(Manage().inScreenCaptureAnimation);
    // This tap and the next one arrive while the capture is still running; the single event and
    // single file below show that neither began another export.
    Tap(exportButton);
    Wait(0.05);
    // A range, not a value, because the flash is fading and its exact strength depends on the
    // frame reached.
    EXPECT_GT(Manage().alpha, 0.0f);
    EXPECT_LE(Manage().alpha, MenuGestion::flashAlpha);
    Tap(exportButton);
    Wait(0.5);

    EXPECT_FALSE(Manage().inScreenCaptureAnimation);
    EXPECT_FALSE(Manage()._rayBlocker->ActiveSelf());
    EXPECT_FLOAT_EQ(Manage().alpha, 0.0f);
    EXPECT_EQ(events.Count("ScreenshotDrawing"), 1);
    ASSERT_EQ(platform.Gallery().lstSaved.size(), 1u);
    const auto& file = platform.Gallery().lstSaved.front();
    EXPECT_EQ(file.parent_path(), platform.GalleryFolder());
    EXPECT_EQ(file.filename().string().rfind("Tessary_", 0), 0u);
    EXPECT_EQ(file.extension(), ".jpg");

    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto picture = PictureEncoder::DecodeJpeg(bytes);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Height(), MenuGestion::EXPORT_HEIGHT);
    // The width follows the grid's shape: 2048 x 8 / 6 = 2730.67, cut down to 2730 and not rounded
    // up.
    EXPECT_EQ(picture->Width(), 2730) << "8 columns over 6 rows of 2048";
    ASSERT_FALSE(platform.Audio().lstPlays.empty());
    EXPECT_EQ(platform.Audio().lstPlays.back().clip, "Sounds/CameraShutter");
}

TEST_F(MainSceneTest, LeavingDuringAnExportFreesTheScreen) {
    GivenDrawings({Record48(0, 12)});
    Start();
    MenuAccueuil::ItemsOf(*Home().LibertyContentParent).at(0)->OnClick();
    Frames(2);
    Manage().ScreenCapture();
    // Long enough for the loading to have begun, too short for it to finish, so Back interrupts an
    // export that still blocks the screen.
    Wait(0.3);
    Controller().Back();
    Frames(2);
    EXPECT_FALSE(Manage()._rayBlocker->ActiveSelf());
    EXPECT_FALSE(Manage().panLoading->ActiveSelf());
    EXPECT_TRUE(Home().GetObject().ActiveSelf());
}

TEST_F(MainSceneTest, ThePictureNameIsTheLocalTimeWithoutLeadingZeros) {
    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so tm_mon = 2 is March and appears as 3.
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 15;
    time.tm_hour = 14;
    time.tm_min = 30;
    // Month, day and year are joined without padding, then hour, minute and the number passed in:
    // 3, 15, 2024 and 14, 30, 123.
    EXPECT_EQ(MenuGestion::PictureFileName(time, 123), "Tessary_3152024_1430123");
    time.tm_mon = 0;
    time.tm_mday = 5;
    time.tm_hour = 9;
    time.tm_min = 7;
    // The unpadded parts give 1, 5, 2024 and 9, 7, 4, where padding would have given 01052024 and
    // 0907.
    EXPECT_EQ(MenuGestion::PictureFileName(time, 4), "Tessary_152024_974");
}

TEST_F(MainSceneTest, TheGalleryNeverWritesOverAPicture) {
    Texture picture(4, 3);
    const auto folder = platform.GalleryFolder();
    auto first = JpegGalleryWriter::Save(picture, folder, "Tessary_1");
    auto second = JpegGalleryWriter::Save(picture, folder, "Tessary_1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->filename(), "Tessary_1.jpg");
    EXPECT_EQ(second->filename(), "Tessary_1 2.jpg");

    LogCapture log;
    // A plain file under the folder's name makes creating the folder fail. The temporary stream
    // closes at the end of the statement, so the file exists before Save runs.
    std::ofstream(platform.DataFolder() / "blocked") << "a file where the folder should be";
    EXPECT_FALSE(JpegGalleryWriter::Save(picture, platform.DataFolder() / "blocked", "Tessary_2"));
    EXPECT_GT(log.Count(LogLevel::Error), 0);
}

TEST_F(MainSceneTest, ChoosingASizePunchesTheStartButtonAndStartsThatGrid) {
    EventLog events;
    Start();
    Controller().PrepareNewDrawing();
    Frames(2);
    MenuNouveau& menu = *Controller().menuNouveau;
    ASSERT_NE(menu.defaultItem, nullptr);
    EXPECT_EQ(menu.currentGrille, menu.defaultItem->grille);
    EXPECT_EQ(events.Count("NewDrawing"), 1);

    auto items = menu._iPhoneXButtons->GetComponentsInChildren<GridSizeItem>();
    ASSERT_EQ(items.size(), 5u);
    Object& button = menu.btnNewDrawing->GetObject();
    // The choice takes effect at once, while the button's animation comes later; the checks before
    // and after the wait tell the two apart.
    Tap(items[3]->GetObject());
    EXPECT_EQ(menu.currentGrille, items[3]->grille);
    EXPECT_FLOAT_EQ(button.localScale.x, items[3]->scale) << "the punch waits 0.05 s";
    Wait(0.3);
    EXPECT_NE(button.localScale.x, items[3]->scale);
    // Chosen while the button may still be in the middle of its punch: the scale must jump to the
    // new item's value, not continue from the animated one.
    menu.SelectGrille(items[1]);
    EXPECT_FLOAT_EQ(button.localScale.x, items[1]->scale) << "a new choice starts from its own scale";

    // An item that was never given a grid leaves nothing to start, so the button hides until a
    // real size is chosen.
    GridSizeItem none;
    menu.SelectGrille(&none);
    EXPECT_FALSE(button.ActiveSelf());
    menu.SelectGrille(items[1]);
    EXPECT_TRUE(button.ActiveSelf());

    menu.LaunchGame();
    Frames(2);
    const Grille& grille = *items[1]->grille;
    // The event name carries columns, then rows: an 8 by 6 grid reports "StartedNewDrawing_8x6".
    EXPECT_EQ(events.Count("StartedNewDrawing_" + std::to_string(grille.largeur) + "x" + std::to_string(grille.hauteur)), 1);
    EXPECT_EQ(Controller().grilleController->LastUsedGrille(), &grille);
    EXPECT_FALSE(menu.GetObject().ActiveSelf());
    EXPECT_TRUE(Controller().btnBack->ActiveSelf());
}

TEST_F(MainSceneTest, OrdinaryScreensGetTheOtherSetOfSizes) {
    // 1200 x 900 is a 4:3 screen, where the other set of buttons must be shown and must also
    // supply the default choice.
    Start(1200, 900);
    Controller().PrepareNewDrawing();
    Frames(2);
    MenuNouveau& menu = *Controller().menuNouveau;
    EXPECT_TRUE(menu._normalButtons->ActiveSelf());
    EXPECT_FALSE(menu._iPhoneXButtons->ActiveSelf());
    EXPECT_EQ(menu.defaultItem->GetObject().Parent(), menu._normalButtons);
}

TEST_F(MainSceneTest, AFailedGalleryWriteIsLoggedAndTheExportEnds) {
    GivenDrawings({Record48(0, 12)});
    // Made before Start, so the gallery meets a file where it needs a folder for the whole run.
    std::ofstream(platform.GalleryFolder()) << "a file where the gallery folder should be";
    Start();
    MenuAccueuil::ItemsOf(*Home().LibertyContentParent).at(0)->OnClick();
    Frames(2);
    LogCapture log;
    Manage().ScreenCapture();
    // Leaves time for the loading and the failed write, after which the screen must be usable
    // again and the drawing unchanged.
    Wait(2.0);
    EXPECT_TRUE(log.Contains("Gallery: cannot make the folder"));
    EXPECT_TRUE(platform.Gallery().lstSaved.empty());
    EXPECT_FALSE(Manage().inScreenCaptureAnimation);
    EXPECT_FALSE(Manage()._rayBlocker->ActiveSelf());
    EXPECT_EQ(FreeRow(), std::vector<std::string>{Record48(0, 12)});
}

TEST_F(MainSceneTest, TheFiveSizesLookDifferentAtAGlance) {
    for (const auto [width, height] : {std::pair{1600, 900}, std::pair{1024, 768}}) {
        Start(width, height);
        Controller().PrepareNewDrawing();
        Frames(2);
        MenuNouveau& menu = *Controller().menuNouveau;
        Object* shown = menu._iPhoneXButtons->ActiveSelf() ? menu._iPhoneXButtons : menu._normalButtons;
        const auto items = shown->GetComponentsInChildren<GridSizeItem>();
        ASSERT_EQ(items.size(), 5u);
        // One colour set per tile seen so far. Comparing each tile with all earlier ones covers
        // every pair.
        std::vector<std::set<std::uint32_t>> tints;
        // Carried from tile to tile, so the items must come in order of strictly growing area.
        float lastArea = 0;
        for (const GridSizeItem* item : items) {
            // Bigger grids have bigger tiles: every tile draws its cells at one size.
            const Rect tile = RectLayout::ScreenRect(*item->GetObject().FindChild("imgTile"));
            EXPECT_GT(tile.width * tile.height, lastArea) << item->GetObject().name;
            lastArea = tile.width * tile.height;
            // And each wears a colour of its own besides white.
            std::set<std::uint32_t> colours;
            const Texture& picture = *item->spriteGrid->texture;
            // Every seventh pixel in both directions is enough to meet the tile's colours without
            // reading the whole picture.
            for (int x = 0; x < picture.Width(); x += 7) {
                for (int y = 0; y < picture.Height(); y += 7) {
                    const Color pixel = picture.GetPixel(x, y);
                    // Pixels that are not fully opaque are skipped along with white, which the
                    // tiles may share.
                    if (pixel.a < 1.0f || pixel == Color::White()) continue;
                    // Packs the three channels into one integer for the set, red highest: pure red
                    // becomes 0xFF0000.
                    colours.insert(static_cast<std::uint32_t>(pixel.r * 255) << 16 | static_cast<std::uint32_t>(pixel.g * 255) << 8 |
                                   static_cast<std::uint32_t>(pixel.b * 255));
                }
            }
            // An empty set would pass the comparison below without proving anything.
            EXPECT_FALSE(colours.empty()) << item->GetObject().name;
            for (const auto& other : tints) {
                for (std::uint32_t colour : colours) EXPECT_EQ(other.count(colour), 0u) << item->GetObject().name << " shares a colour";
            }
            tints.push_back(colours);
        }
        scene.reset();
    }
}
