/*
 * Plays short tutorials through TutorialSceneFixture and checks which triangles can be painted,
 * which pots can be used and which sound and analytics events were recorded. A tutorial is started
 * from a line of text, and the next frame enters its first step. From there each painted triangle
 * leaves the list of remaining ones, and an emptied list leads to the next step or to the end.
 * Finishing or stopping gives back the whole grid and all pots.
 */
#include <gtest/gtest.h>

#include "canvas/GouachePalette.h"
#include "engine/ParticleBurst.h"
#include "tutorials/TutorialSceneFixture.h"

namespace {

// Both conditions are needed: once a tutorial has ended, every shown triangle is enabled, whatever
// its colour.
bool IsLit(const Triangle& pTriangle) {
    return pTriangle.IsTriangleEnabled() && pTriangle.GetColor() == TutorialController::litColor;
}

Color PotColor(int pIndex) { return GouachePalette::At(pIndex).color; }

}  // namespace

// Start alone does not finish it; the completion comes with the first frame. No step is entered,
// so no step sound is heard.
TEST(TutorialControllerTest, ATutorialWithoutStepsCompletesOneFrameAfterItStarts) {
    TutorialSceneFixture fixture;
    fixture.Start(TutoData("empty|8|6"));
    EXPECT_TRUE(fixture.player->IsInTutorial());
    EXPECT_EQ(fixture.CountEvent("UI_TutoFinish"), 0);

    fixture.Frames(1);
    EXPECT_FALSE(fixture.player->IsInTutorial());
    EXPECT_EQ(fixture.CountEvent("UI_TutoStepValidation"), 0);
    EXPECT_EQ(fixture.CountEvent("UI_TutoFinish"), 1);
    // The analytics event ends with the tutorial's id.
    EXPECT_NE(std::find(fixture.lstAnalytics.begin(), fixture.lstAnalytics.end(), "TutorialCompleted_empty"), fixture.lstAnalytics.end());
    EXPECT_TRUE(fixture.player->starParticles->IsAlive());
}

TEST(TutorialControllerTest, AOneStepTutorialLightsItsTrianglesAndLeavesOnePot) {
    TutorialSceneFixture fixture;
    fixture.Start(TutoData("one|8|6|2/0/1"));
    fixture.Frames(1);
    // The validation sound marks the start of a step, not its end: it is counted before anything
    // is painted and does not grow when the step is done.
    EXPECT_EQ(fixture.CountEvent("UI_TutoStepValidation"), 1);
    EXPECT_EQ(fixture.UsablePots(), std::vector<int>{2});
    EXPECT_TRUE(fixture.screen.dessinController->CurrentColor() == PotColor(2));
    EXPECT_TRUE(IsLit(fixture.TriangleAt(0)));
    EXPECT_TRUE(IsLit(fixture.TriangleAt(1)));
    EXPECT_FALSE(fixture.TriangleAt(2).IsTriangleEnabled());

    fixture.Paint(0);
    EXPECT_TRUE(fixture.player->IsInTutorial());
    fixture.Paint(1);
    EXPECT_FALSE(fixture.player->IsInTutorial());
    EXPECT_EQ(fixture.CountEvent("UI_TutoStepValidation"), 1);
    EXPECT_EQ(fixture.CountEvent("UI_TutoFinish"), 1);
    // The paint stays after the end, while the rest of the grid and the other pots become usable
    // again.
    EXPECT_TRUE(fixture.TriangleAt(0).GetColor() == PotColor(2));
    for (Triangle* triangle : fixture.Shown()) EXPECT_TRUE(triangle->IsTriangleEnabled());
    EXPECT_EQ(fixture.UsablePots().size(), fixture.screen.menuInGame->tabGouaches.size());
}

TEST(TutorialControllerTest, PaintingAShadedTriangleChangesNothingAndDoesNotCount) {
    TutorialSceneFixture fixture;
    fixture.Start(TutoData("t|8|6|0/0|1/2"));
    fixture.Frames(1);
    // Triangle 5 is in neither step, so it stays white and triangle 0 is still awaited.
    fixture.Paint(5);
    EXPECT_TRUE(fixture.TriangleAt(5).GetColor() == Color::White());
    EXPECT_EQ(fixture.player->indexCurrentStep, 0);
    EXPECT_EQ(fixture.player->lstTrianglesRemaining, std::vector<int32_t>{0});
}

TEST(TutorialControllerTest, TheLastTriangleOfAStepStartsTheNextInTheSameFrame) {
    TutorialSceneFixture fixture;
    fixture.Start(TutoData("t|8|6|0/0/1|3/4/5"));
    fixture.Frames(1);
    fixture.Paint(0);
    fixture.Paint(1);
    // Paint() ends with a frame that draws nothing: the switch happened in the painting frame.
    EXPECT_EQ(fixture.player->indexCurrentStep, 1);
    EXPECT_EQ(fixture.UsablePots(), std::vector<int>{3});
    EXPECT_TRUE(fixture.screen.dessinController->CurrentColor() == PotColor(3));
    EXPECT_TRUE(IsLit(fixture.TriangleAt(4)));
    EXPECT_TRUE(IsLit(fixture.TriangleAt(5)));
    // Triangle 1 belongs to the finished step: it is shaded again but keeps the paint of pot 0.
    EXPECT_FALSE(fixture.TriangleAt(1).IsTriangleEnabled());
    EXPECT_TRUE(fixture.TriangleAt(1).GetColor() == PotColor(0));
    EXPECT_EQ(fixture.CountEvent("UI_TutoStepValidation"), 2);
}

// Step 0 paints triangle 0 with pot 0, then step 1 lists it again. It must return to the lit
// colour and be painted once more, this time with pot 4.
TEST(TutorialControllerTest, ATriangleListedInTwoStepsIsLitAgain) {
    TutorialSceneFixture fixture;
    fixture.Start(TutoData("t|8|6|0/0|4/0/1"));
    fixture.Frames(1);
    fixture.Paint(0);
    EXPECT_TRUE(IsLit(fixture.TriangleAt(0)));
    fixture.Paint(0);
    fixture.Paint(1);
    EXPECT_FALSE(fixture.player->IsInTutorial());
    EXPECT_TRUE(fixture.TriangleAt(0).GetColor() == PotColor(4));
}

TEST(TutorialControllerTest, StepsThatCouldNeverCompleteAreMadePlayable) {
    // An empty step is skipped; a repeated index counts once; an index the grid lacks is dropped.
    TutorialSceneFixture fixture;
    // Step 0 has a colour but no triangles, so play begins at step 1, and only that step sounds.
    // Its list 3, 3, 999 shrinks to a single 3; otherwise one stroke could not finish it.
    fixture.Start(TutoData("t|8|6|0|1/3/3/999"));
    fixture.Frames(1);
    EXPECT_EQ(fixture.player->indexCurrentStep, 1);
    EXPECT_EQ(fixture.CountEvent("UI_TutoStepValidation"), 1);
    EXPECT_EQ(fixture.player->lstTrianglesRemaining, std::vector<int32_t>{3});
    fixture.Paint(3);
    EXPECT_FALSE(fixture.player->IsInTutorial());
}

TEST(TutorialControllerTest, StopWithoutATutorialOnlyUncoversThePots) {
    TutorialSceneFixture fixture;
    // Narrows the pots by hand, so that the check below proves StopTuto restores them even when no
    // tutorial runs.
    fixture.screen.menuInGame->DisableAllButColorAtIndex(2);
    fixture.player->StopTuto();
    EXPECT_EQ(fixture.player->currentTutoGrille, nullptr);
    EXPECT_EQ(fixture.UsablePots().size(), fixture.screen.menuInGame->tabGouaches.size());
}

TEST(TutorialControllerTest, StoppingMidwayReleasesTheGridAndThePalette) {
    TutorialSceneFixture fixture;
    fixture.Start(TutoData("t|8|6|0/0|3/4"));
    fixture.Frames(1);
    fixture.player->StopTuto();
    EXPECT_FALSE(fixture.player->IsInTutorial());
    for (Triangle* triangle : fixture.Shown()) EXPECT_TRUE(triangle->IsTriangleEnabled());
    EXPECT_EQ(fixture.UsablePots().size(), fixture.screen.menuInGame->tabGouaches.size());
    // No step lists triangle 7, so painting it works only because the grid was released. A stop is
    // not a completion, hence no finish sound.
    fixture.Paint(7);
    EXPECT_FALSE(fixture.TriangleAt(7).GetColor() == Color::White());
    EXPECT_EQ(fixture.CountEvent("UI_TutoFinish"), 0);
}

TEST(TutorialControllerTest, TheStarsTakeTheLayoutsColours) {
    TutorialSceneFixture fixture;
    // Set before the burst starts, which happens when the tutorial completes.
    fixture.player->tabParticleColors = {PotColor(0), PotColor(4)};
    fixture.Start(TutoData("t|8|6|0/0"));
    fixture.Frames(1);
    fixture.Paint(0);
    const auto& particles = fixture.player->starParticles->Particles();
    ASSERT_FALSE(particles.empty());
    for (const Particle& particle : particles) {
        // The expected colours are written out as bytes, so a change to pot 0 or pot 4 in the
        // palette has to be made here too.
        const bool known = particle.color == Color::FromBytes(229, 57, 53) || particle.color == Color::FromBytes(30, 136, 229);
        EXPECT_TRUE(known);
    }
}
