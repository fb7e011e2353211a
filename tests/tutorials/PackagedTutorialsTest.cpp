/*
 * Checks the tutorials packaged with the app: that their records stay in range, that categories
 * and tutorials match up, and that each tutorial can be played through to its picture. The first
 * two tests look at data alone. The last drives the player through a scene fixture, painting
 * triangle by triangle, and compares the grid with the colours TutorialPicture works out from the
 * same record.
 */
#include <gtest/gtest.h>

#include <set>

#include "canvas/GouachePalette.h"
#include "engine/Log.h"
#include "tutorials/TutorialDataLoading.h"
#include "tutorials/TutorialPicture.h"
#include "tutorials/TutorialSceneFixture.h"

namespace {

std::vector<TutoData> PackagedTutorials() {
    HeadlessPlatform platform;
    std::vector<TutoData> tutorials;
    for (const auto& line : TutorialDataLoading().ReadData()) tutorials.emplace_back(line);
    return tutorials;
}

}  // namespace

TEST(PackagedTutorialsTest, EveryLineIsAPlayableRecord) {
    LogCapture log;
    const auto tutorials = PackagedTutorials();
    EXPECT_GE(tutorials.size(), 24u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    std::set<std::string> ids;
    for (const auto& tuto : tutorials) {
        EXPECT_TRUE(ids.insert(tuto.id).second) << "repeated id " << tuto.id;
        EXPECT_GE(tuto.lstSteps.size(), 3u) << tuto.id;
        EXPECT_LE(tuto.lstSteps.size(), 8u) << tuto.id;
        for (const auto& step : tuto.lstSteps) {
            EXPECT_GE(step->colorIndex, 0) << tuto.id;
            EXPECT_LT(step->colorIndex, GouachePalette::Count()) << tuto.id;
            EXPECT_FALSE(step->lstTriangleIndex.empty()) << tuto.id;
            for (int32_t index : step->lstTriangleIndex) {
                EXPECT_GE(index, 0) << tuto.id;
                // A grid has two triangles to a cell, so 8 by 6 gives 96 and the last valid index
                // is 95.
                EXPECT_LT(index, 2 * tuto.largeur * tuto.hauteur) << tuto.id;
            }
        }
    }
}

TEST(PackagedTutorialsTest, EveryCategoryListsPackagedTutorialsAndEveryTutorialHasACategory) {
    std::set<std::string> packaged;
    for (const auto& tuto : PackagedTutorials()) packaged.insert(tuto.id);
    std::set<std::string> listed;
    std::set<std::string> seasons;
    for (const auto& category : TutorialCategories()) {
        for (const auto& id : category.tabDrawingIds) {
            EXPECT_TRUE(packaged.count(id)) << category.name << " lists " << id;
            EXPECT_TRUE(listed.insert(id).second) << id << " is listed twice";
        }
        if (category.seasonChristmas) seasons.insert("christmas");
        if (category.seasonEaster) seasons.insert("easter");
        if (category.seasonHalloween) seasons.insert("halloween");
        if (category.seasonSpring) seasons.insert("spring");
    }
    // The inserts above catch an id listed twice; comparing the sets also catches a tutorial that
    // no category lists.
    EXPECT_EQ(listed, packaged);
    EXPECT_GE(TutorialCategories().size(), 5u);
    EXPECT_EQ(seasons.size(), 4u);
}

TEST(PackagedTutorialsTest, EveryTutorialPlaysToItsFinalPicture) {
    // One fixture serves all the tutorials, so each is stopped before the next one starts.
    TutorialSceneFixture fixture;
    for (const auto& tuto : PackagedTutorials()) {
        SCOPED_TRACE(tuto.id);
        Grille& grille = fixture.Start(tuto);
        ASSERT_EQ(grille.largeur, tuto.largeur);
        ASSERT_EQ(grille.hauteur, tuto.hauteur);
        fixture.Frames(1);
        for (size_t s = 0; s < tuto.lstSteps.size(); ++s) {
            ASSERT_EQ(fixture.player->indexCurrentStep, static_cast<int>(s));
            // Only the pot of the current step may be usable. Painting the step's last triangle
            // has to move the player on, since the next pass expects the next index.
            ASSERT_EQ(fixture.UsablePots(), std::vector<int>{tuto.lstSteps[s]->colorIndex});
            for (int32_t index : tuto.lstSteps[s]->lstTriangleIndex) fixture.Paint(index);
        }
        EXPECT_FALSE(fixture.player->IsInTutorial());
        // Searching backwards from position 0 can match only at the start, so text after the id is
        // allowed.
        EXPECT_EQ(fixture.lstAnalytics.back().rfind("TutorialCompleted_" + tuto.id, 0), 0u);
        const auto expected = TutorialPicture::FinalColors(tuto);
        int wrong = 0;
        for (Triangle* triangle : grille) {
            // The expected colour is looked up by the triangle's own index, so the order in which
            // the grid is walked does not matter.
            if (!(triangle->GetColor() == expected.lstColors[triangle->TriangleIndex()])) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        fixture.player->StopTuto();
    }
}
