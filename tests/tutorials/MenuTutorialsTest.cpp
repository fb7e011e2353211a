/*
 * Builds tutorial menus in a headless scene and checks which categories show, where they stack,
 * which tutorials they take and what a tap does. MenuScene turns a small Tutorials.txt and a list
 * of rows into a menu. LoadCategories then reads the lines, makes items for the usable tutorials
 * and hands each one to the first shown category that lists its id. The season switches are
 * global, so a test that sets them holds a SeasonSwitches to put them back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "account/AppSettings.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "app/DrawingScreen.h"
#include "app/TutorialScreens.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "library/ControllerMenu.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tutorials/ItemTutoEditor.h"
#include "tutorials/ListCategoryTutorial.h"
#include "tutorials/MenuTutorials.h"
#include "tutorials/TutorialDataLoading.h"

namespace {

// One category as a test describes it: the ids it lists, in display order, its row height and the
// two marks that can hide it.
struct CategoryRow {
    std::vector<std::string> ids;
    float height = 300.0f;
    bool christmas = false;
    bool androidOnly = false;
};

// The season switches, put back as they were when the test ends.
class SeasonSwitches {
public:
    SeasonSwitches() : christmas(AppSettings::isChristmas), spring(AppSettings::isSpring) {}
    ~SeasonSwitches() {
        AppSettings::isChristmas = christmas;
        AppSettings::isSpring = spring;
    }

private:
    bool christmas;
    bool spring;
};

// A tutorial menu over the given file lines and categories, in authoring mode on a temporary file.
class MenuScene {
public:
    // The scene uses the platform's clock, so it is built after the platform and destroyed before
    // it.
    HeadlessPlatform platform;
    Scene scene{"main", platform.Services().clock.get()};
    MenuTutorials* menu = nullptr;
    ControllerMenu* controllerMenu = nullptr;
    std::vector<ListCategoryTutorial*> lstCategories;

    // A line reads id|width|height followed by one field per step, so a|8|6|0/1|1/2 is a tutorial
    // of two steps on an 8 by 6 grid. With pWriteFile false no file is written, which is not the
    // same case as an empty file.
    MenuScene(const std::string& pFileText, const std::vector<CategoryRow>& pCategories, bool pWriteFile = true) {
        if (pWriteFile) std::ofstream(platform.DataFolder() / "Tutorials.txt", std::ios::binary) << pFileText;
        Object& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        controllerMenu = &canvas.AddComponent<ControllerMenu>();
        Object& screen = canvas.AddChild("menuTutorials");
        screen.Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}};
        TutorialDataLoading& loading = screen.AddComponent<TutorialDataLoading>();
        loading.authoringMode = true;
        loading.dataFolder = platform.DataFolder();
        menu = &screen.AddComponent<MenuTutorials>();
        menu->templateItemTutoEditor = [](Object& pParent) -> ItemTutoEditor& { return BuildTutoItem(pParent); };
        menu->grilleController = BuildDrawingScreen(scene).grilleController;
        for (size_t i = 0; i < pCategories.size(); ++i) {
            Object& row = screen.AddChild("category" + std::to_string(i));
            row.Rect().sizeDelta = {2048, pCategories[i].height};
            // The category's items go under this Content object, so the pair of children must
            // exist before LoadCategories runs.
            row.AddChild("scrRow").AddChild("Content");
            ListCategoryTutorial& category = row.AddComponent<ListCategoryTutorial>();
            category.tabDrawingIds = pCategories[i].ids;
            category.seasonChristmas = pCategories[i].christmas;
            category.androidOnly = pCategories[i].androidOnly;
            lstCategories.push_back(&category);
        }
    }

    std::vector<std::string> IdsOf(int pCategory) const {
        std::vector<std::string> ids;
        for (const ItemTutoEditor* item : lstCategories[pCategory]->lstItems) ids.push_back(item->tutoData->id);
        return ids;
    }

    // The steps of the entries a category took, to tell two entries of one id apart.
    std::vector<size_t> StepCountsOf(int pCategory) const {
        std::vector<size_t> counts;
        for (const ItemTutoEditor* item : lstCategories[pCategory]->lstItems) counts.push_back(item->tutoData->lstSteps.size());
        return counts;
    }
};

}  // namespace

TEST(ListCategoryTutorialTest, SeasonMarksDecideWhetherACategoryShows) {
    SeasonSwitches restore;
    struct Case {
        bool christmasMark, springMark, christmasOn, springOn, shows;
    };
    // The two marks do not weigh the same. A spring mark alone does not hide a category, as the
    // fourth case shows with spring off. A Christmas mark hides it while Christmas is off, unless
    // it also has the spring mark and spring is on, as in the sixth.
    const Case cases[] = {
        {false, false, false, false, true}, {true, false, false, false, false}, {true, false, true, false, true},
        {false, true, false, false, true},  {false, true, false, true, true},   {true, true, false, true, true},
        {true, true, false, false, false},
    };
    for (const Case& c : cases) {
        ListCategoryTutorial category;
        category.seasonChristmas = c.christmasMark;
        category.seasonSpring = c.springMark;
        AppSettings::isChristmas = c.christmasOn;
        AppSettings::isSpring = c.springOn;
        EXPECT_EQ(category.InSeasonForDrawings(), c.shows) << c.christmasMark << c.springMark << c.christmasOn << c.springOn;
    }
}

TEST(MenuTutorialsTest, CategoriesStackFromTheTopAndHiddenOnesTakeNoRoom) {
    SeasonSwitches restore;
    AppSettings::isChristmas = false;
    // Rows 1 and 2 are hidden, one by its Christmas mark with the switch off, the other as
    // Android-only on a device that is not Android. Row 3 therefore sits right under row 0: 1760 -
    // 300 = 1460.
    MenuScene menu("a|8|6|0/1\nb|8|6|0/2\nc|8|6|0/3", {{{"a"}, 300}, {{"b"}, 200, true}, {{"c"}, 250, false, true}, {{"a", "c"}, 250}});
    menu.menu->LoadCategories();
    EXPECT_FLOAT_EQ(menu.lstCategories[0]->GetObject().localPosition.y, 1760.0f);
    EXPECT_FALSE(menu.lstCategories[1]->GetObject().ActiveSelf());
    EXPECT_FALSE(menu.lstCategories[2]->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(menu.lstCategories[3]->GetObject().localPosition.y, 1460.0f);
    EXPECT_EQ(menu.IdsOf(0), std::vector<std::string>{"a"});
    // The second shown category listing "a" finds nothing: one entry per line.
    EXPECT_EQ(menu.IdsOf(3), std::vector<std::string>{"c"});
    EXPECT_EQ(menu.lstCategories[0]->Content()->ChildCount(), 1);
}

TEST(MenuTutorialsTest, AndroidOnlyCategoriesShowOnAndroid) {
    MenuScene menu("c|8|6|0/3", {{{"c"}, 250, false, true}, {{"x"}, 300}});
    // Must be set before LoadCategories, which settles what shows.
    menu.platform.Device().platform = "Android";
    menu.menu->LoadCategories();
    EXPECT_TRUE(menu.lstCategories[0]->GetObject().ActiveSelf());
    EXPECT_EQ(menu.IdsOf(0), std::vector<std::string>{"c"});
    EXPECT_FLOAT_EQ(menu.lstCategories[1]->GetObject().localPosition.y, 1760.0f - 250.0f);
}

TEST(MenuTutorialsTest, LinesSharingAnIdGoTogetherInFileOrderAndUnlistedOnesAreDestroyed) {
    MenuScene menu("a|8|6|0/1\nz|8|6|0/9\na|8|6|0/1|1/2\nb|8|6|0/2", {{{"b", "a", "missing"}, 300}});
    menu.menu->LoadCategories();
    // The category's list sets the order of the ids, and lines sharing an id keep their file
    // order; the step counts 1 and 2 tell the two a entries apart. The id missing matches no line
    // and adds nothing.
    EXPECT_EQ(menu.IdsOf(0), (std::vector<std::string>{"b", "a", "a"}));
    EXPECT_EQ(menu.StepCountsOf(0), (std::vector<size_t>{1, 1, 2}));
    // Items taken by a category have moved under its row, so a live one directly under the menu
    // would be one that nobody claimed, here z. A destroyed object may still be in the child list,
    // so it is not counted.
    int alive = 0;
    for (const auto& child : menu.menu->GetObject().Children()) {
        if (child->GetComponent<ItemTutoEditor>() && !child->IsDestroyed()) ++alive;
    }
    EXPECT_EQ(alive, 0);
}

TEST(MenuTutorialsTest, ATutorialOfASizeNoGridHasIsLeftOutWithAWarning) {
    LogCapture log;
    MenuScene menu("a|8|6|0/1\nodd|9|9|1/2\nb|12|10|0/2", {{{"a", "odd", "b"}, 300}});
    menu.menu->LoadCategories();
    EXPECT_EQ(menu.IdsOf(0), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.Contains("\"odd\" is left out: no grid of 9x9"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(MenuTutorialsTest, AMissingFileLeavesTheCategoriesShownAndEmpty) {
    MenuScene menu("", {{{"a"}, 300}}, false);
    menu.menu->LoadCategories();
    EXPECT_TRUE(menu.lstCategories[0]->GetObject().ActiveSelf());
    EXPECT_TRUE(menu.lstCategories[0]->lstItems.empty());
}

TEST(MenuTutorialsTest, ATapStartsTheTutorialThenLogsItThenPlaysTheSound) {
    MenuScene menu("boat|8|6|2/10/11", {{{"boat"}, 300}});
    menu.menu->LoadCategories();
    std::vector<std::string> order;
    // The listener runs inside OnClick at the moment the event is logged, so what it sees fixes
    // the order: two back actions mean the tutorial has begun, and an empty play list means the
    // sound is still to come.
    GoogleAnalyticsSingleton::Instance().SetListener([&](bool pIsScreen, const std::string& pName) {
        if (pIsScreen) return;
        // The screen flow has started the tutorial: its back actions are in place.
        order.push_back(pName + (menu.controllerMenu->OnBack.size() == 2 ? " after the start" : ""));
        EXPECT_TRUE(menu.platform.Audio().lstPlays.empty());
    });
    menu.lstCategories[0]->lstItems.front()->OnClick();
    // The listener refers to locals of this test, which the singleton outlives, so it must be
    // taken off.
    GoogleAnalyticsSingleton::Instance().SetListener(nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"TutorialStarted_boat after the start"}));
    EXPECT_EQ(menu.platform.Audio().lstPlays.size(), 1u);
}

TEST(MenuTutorialsTest, ThePackagedMenuShowsEveryTutorialOfItsShownCategoriesWithItsIcon) {
    SeasonSwitches restore;
    AppSettings::isChristmas = true;
    HeadlessPlatform platform;
    Scene scene("main", platform.Services().clock.get());
    Object& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    MenuTutorials& menu = BuildTutorialMenu(canvas);
    menu.LoadCategories();
    size_t shown = 0;
    for (ListCategoryTutorial* category : menu.GetObject().GetComponentsInChildren<ListCategoryTutorial>(true)) {
        if (!category->GetObject().ActiveSelf()) continue;
        // A listed id with no tutorial, or with one of a size no grid has, would leave these
        // counts unequal.
        EXPECT_EQ(category->lstItems.size(), category->tabDrawingIds.size());
        for (ItemTutoEditor* item : category->lstItems) {
            EXPECT_TRUE(item->imgIcon->sprite) << item->tutoData->id;
            EXPECT_FALSE(item->btnDelete->ActiveSelf());
        }
        ++shown;
    }
    EXPECT_EQ(shown, 6u);
}
