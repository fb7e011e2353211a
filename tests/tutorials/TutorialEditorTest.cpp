/*
 * Drives the tutorial authoring screen from a real file to the edits and back to the file. Each
 * test builds an EditorFixture with some file text, acts on list entries, step entries, the
 * palette or the grid, and then compares the steps in memory, the colours on the grid or the
 * written text. Selecting a tutorial fills the step panel, and later painting, erasing and colour
 * picking apply to the selected step. Deletions pass through the yes/no popup and take effect on
 * Yes. Edits reach the file by the next frame, and quitting writes it as well.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/EditorScene.h"
#include "canvas/GouachePalette.h"
#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "tutorials/ColorPaletteTuto.h"
#include "tutorials/ItemStepEditor.h"
#include "tutorials/ItemTutoEditor.h"
#include "tutorials/StepsController.h"
#include "tutorials/TriangleClicks.h"
#include "tutorials/TutorialEditorController.h"
#include "tutorials/YesNoPopup.h"

namespace {

// The paint that the grid should show for a step with this colour index.
Color Pot(int pIndex) { return GouachePalette::At(pIndex).color; }

// The authoring screen on a temporary tutorial file.
class EditorFixture {
public:
    // The order of these members matters: the scene takes its clock from the platform, and clicks
    // refers to both, so they are built in this order and destroyed in reverse.
    HeadlessPlatform platform;
    Scene scene{"editor", platform.Services().clock.get()};
    EditorScreen screen;
    TriangleClicks clicks{platform, scene};

    // With pWriteFile false the data folder holds no tutorial file and pFileText is ignored.
    // Screen size and input are global state, so they are set again here to keep one test from
    // affecting the next.
    explicit EditorFixture(const std::string& pFileText, bool pWriteFile = true) {
        Screen::width = 1600;
        Screen::height = 900;
        Input::Reset();
        // Must come before the scene is built, because the editor fills its list from this file.
        // Binary mode keeps "\r\n" as given.
        if (pWriteFile) std::ofstream(FilePath(), std::ios::binary) << pFileText;
        screen = BuildEditorScene(scene, platform.DataFolder());
        clicks.Frames(2);
    }

    std::filesystem::path FilePath() const { return platform.DataFolder() / "Tutorials.txt"; }
    std::string WrittenFile() const {
        std::ifstream in(FilePath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TutorialEditorController& Editor() { return *screen.tutorialEditorController; }
    StepsController& Steps() { return *screen.stepsController; }
    ItemTutoEditor& Tuto(int pIndex) { return *Editor().TutoItems().at(pIndex); }
    ItemStepEditor& Step(int pIndex) { return *Steps().lstStepItems.at(pIndex); }
    // The tests here call this after a tutorial has been selected or created, which is what puts
    // its grid in use.
    Grille& Shown() { return *screen.grilleController->LastUsedGrille(); }
    Color ColorOf(int pTriangle) { return Shown().GetTriangleAt(pTriangle).GetColor(); }

    // The steps of the selected tutorial, as the file would write them.
    std::string StepsText() {
        std::string text;
        // Needs a selected tutorial. Testing for empty text is enough to place the separators,
        // because even an empty step writes its colour index.
        for (const auto& step : Steps().currentTutoItem->tutoData->lstSteps) text += (text.empty() ? "" : "|") + step->ToString();
        return text;
    }
    // Returns the first selected entry, or -1 if none is selected.
    int SelectedStep() {
        for (size_t i = 0; i < Steps().lstStepItems.size(); ++i) {
            if (Steps().lstStepItems[i]->IsSelected()) return static_cast<int>(i);
        }
        return -1;
    }
    const std::string& Question() { return screen.yesNoPopup->lblQuestion->text; }
};

}  // namespace

// Opening the file selects nothing, and an untouched list is written back exactly, including a
// tutorial without steps and the missing newline at the end.
TEST(TutorialEditorTest, TheListIsTheFileAndQuittingWritesItBackInListOrder) {
    const std::string file = "a|8|6|0/1/2|4/3\nb|12|10\nc|8|6|2";
    EditorFixture editor(file);
    ASSERT_EQ(editor.Editor().TutoItems().size(), 3u);
    EXPECT_FALSE(editor.Tuto(0).IsSelected());
    EXPECT_TRUE(editor.Editor().OnApplicationQuit());
    EXPECT_EQ(editor.WrittenFile(), file);
}

TEST(TutorialEditorTest, AMissingFileGivesAnEmptyListAndTheFirstQuitCreatesIt) {
    EditorFixture editor("", false);
    EXPECT_TRUE(editor.Editor().TutoItems().empty());
    editor.Editor().CreateTuto(*editor.screen.grilleController->FindGrille(8, 6));
    EXPECT_TRUE(editor.Editor().OnApplicationQuit());
    // The id is still empty, and the single step has colour 0 and no triangles.
    EXPECT_EQ(editor.WrittenFile(), "|8|6|0");
}

TEST(TutorialEditorTest, ANewTutorialHasOneEmptySelectedStepAndComesLast) {
    EditorFixture editor("a|8|6|3/1");
    editor.Editor().CreateTuto(*editor.screen.grilleController->FindGrille(12, 10));
    ASSERT_EQ(editor.Editor().TutoItems().size(), 2u);
    EXPECT_TRUE(editor.Tuto(1).IsSelected());
    EXPECT_FALSE(editor.Tuto(0).IsSelected());
    ASSERT_EQ(editor.Steps().lstStepItems.size(), 1u);
    EXPECT_TRUE(editor.Step(0).IsSelected());
    EXPECT_EQ(editor.screen.colorPaletteTuto->SelectedColorIndex(), 0);
    EXPECT_EQ(editor.Shown().largeur, 12);
    // Typing an id changes the selected tutorial, here the new one, and leaves "a" as it was.
    editor.Steps().txtId->SetText("kite");
    EXPECT_TRUE(editor.Editor().OnApplicationQuit());
    EXPECT_EQ(editor.WrittenFile(), "a|8|6|3/1\nkite|12|10|0");
}

// Steps are painted in order and later ones win: triangle 0 is in steps 0 and 2, so it shows pot
// 5, while triangle 1 keeps pot 0.
TEST(TutorialEditorTest, SelectingATutorialSelectsItsLastStepAndShowsTheWholePicture) {
    EditorFixture editor("t|8|6|0/0/1|4/2|5/3/0");
    editor.Tuto(0).Select();
    EXPECT_EQ(editor.SelectedStep(), 2);
    EXPECT_EQ(editor.screen.colorPaletteTuto->SelectedColorIndex(), 5);
    EXPECT_TRUE(editor.ColorOf(0) == Pot(5));
    EXPECT_TRUE(editor.ColorOf(1) == Pot(0));
    EXPECT_TRUE(editor.ColorOf(2) == Pot(4));
    EXPECT_TRUE(editor.ColorOf(3) == Pot(5));
    EXPECT_EQ(editor.Steps().txtId->Text(), "t");
}

TEST(TutorialEditorTest, AnEarlierStepShowsTheStepsBeforeItAndHidesTheLaterOnes) {
    EditorFixture editor("t|8|6|0/0/1|4/2|5/3");
    editor.Tuto(0).Select();
    editor.Step(1).OnClick();
    EXPECT_EQ(editor.SelectedStep(), 1);
    EXPECT_TRUE(editor.ColorOf(0) == Pot(0));
    EXPECT_TRUE(editor.ColorOf(2) == Pot(4));
    // Step 2 is only hidden from the grid; its "5/3" is still in the text checked below.
    EXPECT_TRUE(editor.ColorOf(3) == Color::White());
    // Another colour for the step recolours its triangles at once.
    editor.screen.colorPaletteTuto->ColorSelected(2);
    EXPECT_TRUE(editor.ColorOf(2) == Pot(2));
    EXPECT_EQ(editor.StepsText(), "0/0/1|2/2|5/3");
}

TEST(TutorialEditorTest, MovingStepsKeepsTheEndsAndTheRightSelection) {
    EditorFixture editor("t|8|6|0/0|1/1|2/2");
    editor.Tuto(0).Select();
    // Moving the first step up or the last one down does nothing, and it does not move the
    // selection either.
    editor.Step(0).MoveUp();
    editor.Step(2).MoveDown();
    EXPECT_EQ(editor.StepsText(), "0/0|1/1|2/2");
    EXPECT_EQ(editor.SelectedStep(), 2);

    // Step 1 was not selected, but the moved step becomes so and is followed to its new place,
    // index 0.
    editor.Step(1).MoveUp();
    EXPECT_EQ(editor.StepsText(), "1/1|0/0|2/2");
    EXPECT_EQ(editor.SelectedStep(), 0);

    editor.Step(0).MoveDown();
    EXPECT_EQ(editor.StepsText(), "0/0|1/1|2/2");
    EXPECT_EQ(editor.SelectedStep(), 1);
    // The entries stand on screen in the list's order.
    const Object* content = editor.Steps().contentStepItems;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(content->GetChild(i), &editor.Step(i).GetObject());
}

TEST(TutorialEditorTest, PaintingAddsEachTriangleOnceAndErasingFallsBackToEarlierSteps) {
    EditorFixture editor("t|8|6|0/5|4/6");
    editor.Tuto(0).Select();
    editor.clicks.Click(editor.Shown(), 9);
    EXPECT_TRUE(editor.ColorOf(9) == Pot(4));
    // Reports the same triangle a second time without a click; the step must still list 9 once.
    editor.Steps().OnTriangleDrawn(editor.Shown().GetTriangleAt(9));
    // Triangle 5 is already in step 0. Repeats are refused only within a step, so the selected
    // step gets it too.
    editor.clicks.Click(editor.Shown(), 5);
    EXPECT_EQ(editor.StepsText(), "0/5|4/6/9/5");

    // While Space is held, clicks erase. The key stays down until it is fed as released, so both
    // clicks below erase.
    Input::FeedKey(KeyCode::Space, true);
    editor.clicks.Click(editor.Shown(), 5);
    editor.clicks.Click(editor.Shown(), 9);
    Input::FeedKey(KeyCode::Space, false);
    editor.clicks.Frames(1);
    EXPECT_EQ(editor.StepsText(), "0/5|4/6");
    // Erasing touches the selected step alone: 5 falls back to the paint of step 0, while 9 is in
    // no other step and turns white.
    EXPECT_TRUE(editor.ColorOf(5) == Pot(0));
    EXPECT_TRUE(editor.ColorOf(9) == Color::White());
}

TEST(TutorialEditorTest, DeletingAStepAsksFirstAndNeverTakesTheLastOne) {
    EditorFixture editor("t|8|6|0/0|1/1|2/2");
    editor.Tuto(0).Select();
    editor.Step(1).Delete();
    EXPECT_EQ(editor.Question(), "Supprimer cette étape?");
    // No and Cancel are both refusals, and the steps must be the same after either.
    editor.screen.yesNoPopup->No();
    editor.Step(1).Delete();
    editor.screen.yesNoPopup->Cancel();
    EXPECT_EQ(editor.StepsText(), "0/0|1/1|2/2");

    editor.Step(2).Delete();
    editor.screen.yesNoPopup->Yes();
    EXPECT_EQ(editor.StepsText(), "0/0|1/1");
    // The selected last step is gone, so the selection moves to the new last one.
    EXPECT_EQ(editor.SelectedStep(), 1);
    editor.Step(0).Delete();
    editor.screen.yesNoPopup->Yes();
    EXPECT_EQ(editor.StepsText(), "1/1");
    // A tutorial keeps at least one step: with "1/1" alone, even a Yes removes nothing.
    editor.Step(0).Delete();
    editor.screen.yesNoPopup->Yes();
    EXPECT_EQ(editor.StepsText(), "1/1");
}

TEST(TutorialEditorTest, ADeletedTutorialIsLeftOutOfTheFile) {
    EditorFixture editor("a|8|6|0/1\nb|8|6|1/2\nc|8|6|2/3");
    editor.Tuto(1).Select();
    editor.Tuto(1).Delete();
    EXPECT_EQ(editor.Question(), "Supprimer ce tutoriel?");
    editor.screen.yesNoPopup->No();
    EXPECT_EQ(editor.Editor().TutoItems().size(), 3u);
    editor.Tuto(1).Delete();
    editor.screen.yesNoPopup->Yes();
    // Half a second of frames lets the step panel slide out, after which it is switched off.
    editor.clicks.Frames(30);
    EXPECT_FALSE(editor.Steps().GetObject().ActiveSelf());
    EXPECT_TRUE(editor.Editor().OnApplicationQuit());
    // The remaining tutorials keep their order, with no empty line where "b" was.
    EXPECT_EQ(editor.WrittenFile(), "a|8|6|0/1\nc|8|6|2/3");
}

TEST(TutorialEditorTest, StepThumbnailsAndTheIconFollowTheEdits) {
    EditorFixture editor("t|8|6|0/0|4/2");
    editor.Tuto(0).Select();
    const auto& thumbnail = editor.Step(1).imgThumbnail->sprite;
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->texture->Height(), 128);
    // The thumbnail keeps the grid's proportions: 128 * 8 / 6 is 170.67, cut to 170.
    EXPECT_EQ(thumbnail->texture->Width(), 170);
    // Triangle 94 is the top-right half of the top-right cell (column 7, row 5).
    editor.clicks.Click(editor.Shown(), 94);
    const auto& repainted = editor.Step(1).imgThumbnail->sprite->texture;
    // The sample lies just inside the top-right corner, at pixel 168, 126, which triangle 94
    // covers.
    EXPECT_TRUE(repainted->GetPixel(repainted->Width() - 2, repainted->Height() - 2) == Pot(4));
    // The thumbnail of step 0 leaves out what a later step paints.
    EXPECT_TRUE(editor.Step(0).imgThumbnail->sprite->texture->GetPixel(repainted->Width() - 2, repainted->Height() - 2) == Color::White());
    // No picture goes with the id "t". Typing "cat" brings up an icon at once, without waiting for
    // a frame.
    EXPECT_FALSE(editor.Tuto(0).imgIcon->sprite);
    editor.Steps().txtId->SetText("cat");
    EXPECT_EQ(editor.Tuto(0).tutoData->id, "cat");
    EXPECT_TRUE(editor.Tuto(0).imgIcon->sprite);
}

TEST(TutorialEditorTest, EditsRightAfterDeletingTheSelectedTutorialTouchNoOtherTutorial) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // fixture of its own run.
        void (*edit)(EditorFixture&);
    };
    const Case cases[] = {
        {"add a step", [](EditorFixture& pEditor) { pEditor.Steps().AddStep(); }},
        {"type an id", [](EditorFixture& pEditor) { pEditor.Steps().txtId->SetText("ghost"); }},
        {"pick a colour", [](EditorFixture& pEditor) { pEditor.screen.colorPaletteTuto->ColorSelected(3); }},
        {"paint", [](EditorFixture& pEditor) { pEditor.clicks.Click(*pEditor.screen.grilleController->FindGrille(8, 6), 7); }},
    };
    for (const Case& c : cases) {
        EditorFixture editor("a|8|6|0/1\nb|8|6|1/2\nc|8|6|2/3");
        editor.Tuto(1).Select();
        editor.Tuto(1).Delete();
        // From here on no tutorial is selected, and no edit may land on "a" or "c" instead.
        editor.screen.yesNoPopup->Yes();
        // The step panel is still sliding out: the author can reach it.
        c.edit(editor);
        editor.clicks.Frames(30);
        // The same edit is tried again once the panel has gone, so both moments are covered.
        c.edit(editor);
        // Still no selected tutorial and no step entries: adding a step, for one, must not create
        // either.
        EXPECT_EQ(editor.Steps().currentTutoItem, nullptr) << c.name;
        EXPECT_TRUE(editor.Steps().lstStepItems.empty()) << c.name;
        EXPECT_EQ(editor.WrittenFile(), "a|8|6|0/1\nc|8|6|2/3") << c.name;
    }
}

TEST(TutorialEditorTest, EveryChangeIsInTheFileByTheNextFrameWithoutQuitting) {
    struct Case {
        const char* name;
        void (*edit)(EditorFixture&);
        // The whole file expected after the edit, so that a change to the wrong tutorial is caught
        // too.
        const char* file;
    };
    const Case cases[] = {
        {"paint", [](EditorFixture& pEditor) { pEditor.clicks.Click(pEditor.Shown(), 7); }, "t|8|6|0/5|4/6/7\nu|8|6"},
        {"erase",
         [](EditorFixture& pEditor) {
             Input::FeedKey(KeyCode::Space, true);
             // The last step loses its only triangle but stays in the file as its colour, "4".
             pEditor.clicks.Click(pEditor.Shown(), 6);
             Input::FeedKey(KeyCode::Space, false);
         },
         "t|8|6|0/5|4\nu|8|6"},
        {"colour", [](EditorFixture& pEditor) { pEditor.screen.colorPaletteTuto->ColorSelected(2); }, "t|8|6|0/5|2/6\nu|8|6"},
        {"id", [](EditorFixture& pEditor) { pEditor.Steps().txtId->SetText("kite"); }, "kite|8|6|0/5|4/6\nu|8|6"},
        {"add step", [](EditorFixture& pEditor) { pEditor.Steps().AddStep(); }, "t|8|6|0/5|4/6|0\nu|8|6"},
        {"move step", [](EditorFixture& pEditor) { pEditor.Step(1).MoveUp(); }, "t|8|6|4/6|0/5\nu|8|6"},
        {"delete step",
         [](EditorFixture& pEditor) {
             pEditor.Step(0).Delete();
             pEditor.screen.yesNoPopup->Yes();
         },
         "t|8|6|4/6\nu|8|6"},
        {"new tutorial",
         [](EditorFixture& pEditor) { pEditor.Editor().CreateTuto(*pEditor.screen.grilleController->FindGrille(12, 10)); },
         "t|8|6|0/5|4/6\nu|8|6\n|12|10|0"},
        {"delete tutorial",
         [](EditorFixture& pEditor) {
             // Deletes the tutorial that is not selected; "t" must come through unchanged.
             pEditor.Tuto(1).Delete();
             pEditor.screen.yesNoPopup->Yes();
         },
         "t|8|6|0/5|4/6"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh file, so edits do not add up. Selecting "t" also selects
        // its last step "4/6", which is why painting gives "4/6/7" and picking pot 2 gives "2/6".
        EditorFixture editor("t|8|6|0/5|4/6\nu|8|6");
        editor.Tuto(0).Select();
        c.edit(editor);
        // At most one frame may pass between an edit and its place in the file.
        editor.clicks.Frames(1);
        EXPECT_EQ(editor.WrittenFile(), c.file) << c.name;
        // No temporary file may be left beside the real one.
        EXPECT_FALSE(std::filesystem::exists(editor.FilePath().string() + ".tmp")) << c.name;
    }
}

TEST(TutorialEditorTest, LinesItCannotEditAreLoggedAndWrittenBackUnchangedInTheirPlace) {
    LogCapture log;
    // Three lines cannot be edited, each for another reason: too few fields, a size for which
    // there is no grid, and a step that is not a number. The single "\r\n" checks mixed line ends.
    const std::string file = "broken|8\na|8|6|0/1\nodd|9|9|1/2\nb|8|6|x\r\nc|8|6|2";
    EditorFixture editor(file);
    ASSERT_EQ(editor.Editor().TutoItems().size(), 2u);
    EXPECT_EQ(editor.Editor().KeptLines(), (std::vector<std::string>{"broken|8", "odd|9|9|1/2", "b|8|6|x"}));
    // Line numbers count every line of the file, not just the editable ones.
    EXPECT_TRUE(log.Contains("line 3 cannot be edited (no grid of 9x9 on this screen)"));
    EXPECT_TRUE(log.Contains("line 4 cannot be edited (step \"x\""));
    EXPECT_TRUE(log.Contains("written back unchanged: broken|8"));
    EXPECT_TRUE(editor.Editor().OnApplicationQuit());
    // Kept lines return to their old positions. The "\r" is gone, since lines are joined with "\n"
    // alone.
    EXPECT_EQ(editor.WrittenFile(), "broken|8\na|8|6|0/1\nodd|9|9|1/2\nb|8|6|x\nc|8|6|2");

    // The lines that followed a deleted tutorial keep their place before the next one.
    editor.Tuto(0).Delete();
    editor.screen.yesNoPopup->Yes();
    editor.Editor().CreateTuto(*editor.screen.grilleController->FindGrille(8, 6));
    editor.clicks.Frames(1);
    // The kept lines still come before "c", and the new tutorial goes to the very end.
    EXPECT_EQ(editor.WrittenFile(), "broken|8\nodd|9|9|1/2\nb|8|6|x\nc|8|6|2\n|8|6|0");
}
