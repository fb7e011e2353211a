/*
 * Drives the drawing screen with fed finger events and checks the undo history through the colours
 * on the grid, the music events and the look of the buttons. A scene object builds the screen,
 * opens a drawing and offers strokes and taps; input is fed first and takes effect in the frame
 * that follows, so the helpers run a frame after feeding. Pictures are flat lists of triangle
 * colours, compared whole or by row. The last test runs a small model of the history beside the
 * real one and compares the two after each random action.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

#include "CanvasTestScene.h"
#include "canvas/Gouache.h"
#include "canvas/GouachePalette.h"
#include "canvas/HistoryButtons.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"

namespace {
using Picture = std::vector<Color>;

// The real drawing screen with a free drawing open on the 12 x 10 grid; the
// desktop reads fingers and the mouse alike.
struct UndoScene : CanvasTestScene {
    // Kept apart from the drawing fingers, numbered from 0 to 4 at most, so that a button can be
    // tapped while a stroke is still under way.
    static constexpr int tapFinger = 9;
    Grille* grille = nullptr;

    explicit UndoScene(int pWidth = 1600, int pHeight = 900, float pDpi = 96.0f) : CanvasTestScene(pWidth, pHeight, false, pDpi) {
        AccountManager::Instance().SetSound(true);
        BuildScreen();
        grille = &OpenDrawing(1);
        // Events raised while the screen was built are dropped, so the counts in a test start from
        // its own actions.
        Events().clear();
    }

    Vector2 At(int pColumn, int pRow) const { return ScreenPointInCell(*grille, pColumn, pRow); }

    Picture Shown() const {
        Picture picture;
        for (const Triangle* triangle : *grille) picture.push_back(triangle->GetColor());
        return picture;
    }

    void Pick(int pPot) { screen.menuInGame->GetGouacheAt(pPot).Select(false); }

    // One finger along a row, from one column to another, then lifted.
    void Stroke(int pRow, int pFrom, int pTo, int pFinger = 0) {
        Input::FeedFingerDown(pFinger, At(pFrom, pRow));
        Frame();
        const int step = pTo >= pFrom ? 1 : -1;
        // The end column is included in both directions: from 5 to 2 the step is -1 and the loop
        // visits 5, 4, 3 and 2 before it stops at 1.
        for (int column = pFrom; column != pTo + step; column += step) {
            Input::FeedFingerMove(pFinger, At(column, pRow));
            Frame();
        }
        Input::FeedFingerUp(pFinger, At(pTo, pRow));
        Frame();
    }

    // Finger i draws along pRows[i] from column 1 to 6, all at once; they are
    // lifted in the order of pRows.
    void StrokesTogether(const std::vector<int>& pRows) {
        for (size_t finger = 0; finger < pRows.size(); ++finger) Input::FeedFingerDown(static_cast<int>(finger), At(1, pRows[finger]));
        Frame();
        for (int column = 1; column <= 6; ++column) {
            for (size_t finger = 0; finger < pRows.size(); ++finger) {
                Input::FeedFingerMove(static_cast<int>(finger), At(column, pRows[finger]));
            }
            Frame();
        }
        // Each finger is lifted in a frame of its own, which gives the strokes a definite order of
        // ending and so a definite order of undoing.
        for (size_t finger = 0; finger < pRows.size(); ++finger) {
            Input::FeedFingerUp(static_cast<int>(finger), At(6, pRows[finger]));
            Frame();
        }
    }

    void Tap(Button& pButton) {
        const Vector2 at = RectLayout::ScreenRect(pButton.GetObject()).Center();
        Input::FeedFingerDown(tapFinger, at);
        Frame();
        Input::FeedFingerUp(tapFinger, at);
        Frame();
    }
    void TapUndo() { Tap(*screen.btnUndo); }
    void TapRedo() { Tap(*screen.btnRedo); }

    bool RowPainted(const Picture& pPicture, int pRow, int pFrom = 1, int pTo = 6) const {
        for (int column = pFrom; column <= pTo; ++column) {
            // Cells are stored column by column with two triangles each. With a hauteur of 10,
            // column 1 and row 2 give 2 * (10 + 2) = 24, so the cell's triangles are 24 and 25.
            const int cell = 2 * (column * grille->hauteur + pRow);
            // One coloured half is enough for a cell to count as painted, since a finger crossing
            // a cell need not touch both triangles.
            if (pPicture[cell] == Color::White() && pPicture[cell + 1] == Color::White()) return false;
        }
        return true;
    }

    // The colours that hold a music layer, in the palette's order.
    std::vector<Color> LayerColours() const {
        std::vector<Color> colours;
        for (const Color& slot : *dessinController->tabMusicColorTracksActive) {
            // A clear slot is a track that holds no colour.
            if (!(slot == Color::Clear())) colours.push_back(slot);
        }
        std::vector<Color> ordered;
        for (int pot = 0; pot < GouachePalette::Count(); ++pot) {
            const Color& colour = GouachePalette::At(pot).color;
            // As many copies are added as there are slots with this colour, so a colour held twice
            // stays visible as a duplicate. Sorting by pot makes two scenes comparable even if
            // their colours sit in different slots.
            ordered.insert(ordered.end(), std::count(colours.begin(), colours.end(), colour), colour);
        }
        // A slot colour that matches no pot would be dropped by the loop above and go unnoticed
        // without this check of the sizes.
        EXPECT_EQ(ordered.size(), colours.size()) << "a layer holds a colour of no pot";
        return ordered;
    }
};

const Color& PotColour(int pPot) { return GouachePalette::At(pPot).color; }
}  // namespace

TEST(Undo, EachFingersStrokeIsOneStepUndoneInTheOrderTheFingersWereLifted) {
    for (int fingers : {1, 2, 5}) {
        UndoScene world;
        std::vector<int> rows;
        // Every other row is used: five fingers take rows 0, 2, 4, 6 and 8, which leaves an
        // untouched row between neighbours and stays within the ten rows.
        for (int finger = 0; finger < fingers; ++finger) rows.push_back(2 * finger);
        const Picture blank = world.Shown();
        world.StrokesTogether(rows);
        const Picture drawn = world.Shown();
        for (int row : rows) ASSERT_TRUE(world.RowPainted(drawn, row)) << fingers << " fingers, row " << row;

        for (int undone = 1; undone <= fingers; ++undone) {
            world.TapUndo();
            const Picture shown = world.Shown();
            for (int finger = 0; finger < fingers; ++finger) {
                // The finger lifted last is undone first. With five fingers and two undone, 5 - 2
                // = 3, so fingers 0, 1 and 2 still show their rows.
                const bool stillThere = finger < fingers - undone;
                EXPECT_EQ(world.RowPainted(shown, rows[finger]), stillThere) << fingers << " fingers, " << undone << " undone, finger " << finger;
            }
        }
        EXPECT_EQ(world.Shown(), blank) << fingers << " fingers";
        EXPECT_FALSE(world.dessinController->CanUndo());
        for (int redone = 0; redone < fingers; ++redone) world.TapRedo();
        EXPECT_EQ(world.Shown(), drawn) << fingers << " fingers";
        EXPECT_FALSE(world.dessinController->CanRedo());
    }
}

TEST(Undo, AStrokeThatChangedNothingIsNoStepAndANewStrokeEndsRedo) {
    UndoScene world;
    world.Stroke(1, 0, 5);
    const Picture first = world.Shown();
    world.Pick(2);
    world.Stroke(3, 0, 5);
    // The same colour over the same row changes nothing: it is no step.
    world.Stroke(3, 0, 5);
    // A single undo must reach the first picture. If the repeated stroke had counted as a step,
    // this tap would take back that one and row 3 would still be painted.
    world.TapUndo();
    EXPECT_EQ(world.Shown(), first);
    EXPECT_TRUE(world.dessinController->CanRedo());

    world.Stroke(5, 2, 4);
    EXPECT_FALSE(world.dessinController->CanRedo());
    world.TapRedo();
    EXPECT_FALSE(world.RowPainted(world.Shown(), 3, 0, 5)) << "redo after a new stroke brings nothing back";
    // Only the stroke on row 5 is taken back here, which also shows that the redo tap with nothing
    // to redo left the history alone.
    world.TapUndo();
    EXPECT_EQ(world.Shown(), first);
}

TEST(Undo, AFingerLiftedOverTheToolbarEndsItsStrokeBeforeTheUndoTap) {
    UndoScene world;
    world.Stroke(1, 0, 5);
    const Picture first = world.Shown();
    // A swipe that runs off the grid onto the undo toolbar and is lifted there.
    const Vector2 undo = RectLayout::ScreenRect(world.screen.btnUndo->GetObject()).Center();
    Input::FeedFingerDown(0, world.At(2, 6));
    world.Frame();
    Input::FeedFingerMove(0, world.At(8, 6));
    world.Frame();
    Input::FeedFingerMove(0, undo);
    world.Frame();
    Input::FeedFingerUp(0, undo);
    world.Frame();
    // The finger went from column 2 to column 8 in one frame, so this also requires the cells
    // between two fed positions to be painted.
    ASSERT_TRUE(world.RowPainted(world.Shown(), 6, 2, 8));
    world.TapUndo();
    EXPECT_EQ(world.Shown(), first) << "the swipe is undone, not the stroke before it";
}

TEST(Undo, ASecondFingerTapsUndoWhileTheFirstStillDraws) {
    UndoScene world;
    world.Stroke(1, 0, 5);
    const Picture first = world.Shown();
    world.Stroke(3, 0, 5);
    Input::FeedFingerDown(0, world.At(0, 7));
    world.Frame();
    Input::FeedFingerMove(0, world.At(4, 7));
    world.Frame();
    // The stroke under way is not done yet: the tap takes back the one before it.
    world.TapUndo();
    // Row 7 is still being drawn, so its cells in columns 0 to 4 are copied from the screen and
    // not judged. All the rest must equal the first picture, which means that row 3 is gone.
    Picture expected = first;
    for (int column = 0; column <= 4; ++column) {
        for (int half = 0; half < 2; ++half) {
            const int index = 2 * (column * world.grille->hauteur + 7) + half;
            expected[index] = world.Shown()[index];
        }
    }
    EXPECT_EQ(world.Shown(), expected);
    Input::FeedFingerUp(0, world.At(4, 7));
    world.Frame();
    world.TapUndo();
    EXPECT_EQ(world.Shown(), first);
    // The stroke that ended after the first undo is a new step: the stroke undone before it cannot come back.
    world.TapRedo();
    // The second tap has nothing left to redo. It is there to show that the stroke on row 3 does
    // not return even when redo is pressed again.
    world.TapRedo();
    EXPECT_TRUE(world.RowPainted(world.Shown(), 7, 0, 4));
    EXPECT_FALSE(world.RowPainted(world.Shown(), 3, 0, 5));
    EXPECT_FALSE(world.dessinController->CanRedo());
}

TEST(Undo, TheMusicAfterUndoIsTheMusicOfTheSamePictureDrawnAfresh) {
    std::vector<Color> afterUndo;
    {
        // The inner block destroys this scene before the fresh one is built, so the two never
        // exist at the same time.
        UndoScene world;
        world.Stroke(0, 0, 4);
        world.Pick(3);
        world.Stroke(2, 0, 4);
        world.Pick(5);
        world.Stroke(4, 0, 4);
        ASSERT_EQ(world.LayerColours().size(), 3u);
        // A copy is taken because the slot has to be known after the undo has removed its colour.
        const auto slots = *world.dessinController->tabMusicColorTracksActive;
        const int greenSlot = static_cast<int>(std::find(slots.begin(), slots.end(), PotColour(5)) - slots.begin());
        world.Events().clear();
        world.TapUndo();
        // Slots count from 0 and event names from 1, so a colour in slot 2 is expected to raise
        // Mus_Layer3_Off.
        EXPECT_EQ(world.CountEvents("Mus_Layer" + std::to_string(greenSlot + 1) + "_Off"), 1) << "the colour that left stops its layer";
        EXPECT_EQ(world.CountEvents("Mus_Piano"), 0) << "undo plays the button's click, not a note";
        EXPECT_EQ(world.CountEvents("UI_Clic"), 1);
        afterUndo = world.LayerColours();

        // Redo brings the colour and one layer back; undoing everything leaves none.
        world.Events().clear();
        world.TapRedo();
        EXPECT_EQ(world.LayerColours().size(), 3u);
        int switchedOn = 0;
        // The events of all five layers are added up, because the test asks for one layer to start
        // without fixing which slot the returning colour gets.
        for (int layer = 1; layer <= 5; ++layer) switchedOn += world.CountEvents("Mus_Layer" + std::to_string(layer) + "_On");
        EXPECT_EQ(switchedOn, 1);
        for (int i = 0; i < 3; ++i) world.TapUndo();
        EXPECT_TRUE(world.LayerColours().empty());
    }
    // Only the two strokes that survived the undo are drawn here, with the same colours and in the
    // same order.
    UndoScene fresh;
    fresh.Stroke(0, 0, 4);
    fresh.Pick(3);
    fresh.Stroke(2, 0, 4);
    EXPECT_EQ(afterUndo, fresh.LayerColours());
}

TEST(Undo, TheButtonsLookDisabledWithNothingToDoAndEveryTapIsAnswered) {
    UndoScene world;
    Button& undo = *world.screen.btnUndo;
    Button& redo = *world.screen.btnRedo;
    // Held by reference, so later reads of the tint see the button as it is at that moment.
    const Image& undoLook = *undo.GetObject().GetComponent<Image>();
    EXPECT_FALSE(HistoryButtons::LooksUsable(undo));
    EXPECT_FALSE(HistoryButtons::LooksUsable(redo));
    EXPECT_EQ(undoLook.tint, undo.disabledColor);

    // Returns the button's scale while its bounce is running: one more frame passes after the lift
    // before it is read. The caller must let the bounce end before measuring again.
    const auto tapAndWatch = [&](Button& pButton) {
        const Vector2 at = RectLayout::ScreenRect(pButton.GetObject()).Center();
        Input::FeedFingerDown(UndoScene::tapFinger, at);
        world.Frame();
        Input::FeedFingerUp(UndoScene::tapFinger, at);
        world.Frame();
        world.Frame();
        return pButton.GetObject().localScale.x;
    };
    // A tap with nothing to undo: a small bounce, no click, nothing painted under the button.
    const Picture blank = world.Shown();
    const float idleBounce = tapAndWatch(undo);
    EXPECT_GT(idleBounce, 1.0f);
    EXPECT_EQ(world.CountEvents("UI_Clic"), 0);
    EXPECT_EQ(world.Shown(), blank);
    // Waits until the first bounce is over, otherwise its remainder would mix with the next one.
    world.RunFor(HistoryButtons::punchTime + 0.1);

    world.Stroke(1, 0, 3);
    EXPECT_TRUE(HistoryButtons::LooksUsable(undo));
    EXPECT_EQ(undoLook.tint, Color::White());
    EXPECT_GT(tapAndWatch(undo), idleBounce) << "the tap that undoes bounces more";
    // The events were not cleared since the idle tap, so a total of one also confirms that the
    // idle tap made no click.
    EXPECT_EQ(world.CountEvents("UI_Clic"), 1);
    EXPECT_EQ(world.Shown(), blank);
    EXPECT_FALSE(HistoryButtons::LooksUsable(undo));
    EXPECT_TRUE(HistoryButtons::LooksUsable(redo));
    world.RunFor(HistoryButtons::punchTime + 0.1);
    EXPECT_EQ(undo.GetObject().localScale, Vector3::One());
}

TEST(Undo, TheButtonsAreAtLeastNineMillimetresAndClearOfEveryGrid) {
    struct Case {
        const char* name;
        int width, height;
        float dpi;
    };
    for (Case c : {Case{"phone", 844, 390, 163.0f}, Case{"dense phone", 2400, 1080, 460.0f}, Case{"tablet", 1180, 820, 132.0f},
                   Case{"4:3 tablet", 2048, 1536, 264.0f}, Case{"desktop", 1920, 1080, 96.0f}, Case{"square", 1280, 1024, 96.0f}}) {
        UndoScene world(c.width, c.height, c.dpi);
        // There are 25.4 millimetres in an inch, so nine of them at 163 dpi come to 9 * 163 /
        // 25.4, about 57.8 pixels.
        const float minimum = 9.0f * c.dpi / 25.4f;
        for (Button* button : {world.screen.btnUndo, world.screen.btnRedo}) {
            const Rect rect = RectLayout::ScreenRect(button->GetObject());
            EXPECT_GE(std::min(rect.width, rect.height), minimum) << c.name << " " << button->GetObject().name;
            EXPECT_LE(rect.x + rect.width, static_cast<float>(c.width)) << c.name;
            EXPECT_GE(rect.y, 0.0f) << c.name;
        }
        const Rect panel = RectLayout::ScreenRect(*world.scene.Find("panHistory"));
        for (Grille* grille : world.screen.lstFreeGrilles) {
            // Each grid is shown in turn before it is measured, as the free grids differ and the
            // panel must stay clear of them all.
            world.grilleController->ShowGrille(*grille);
            const float halfWidth = grille->largeur * Grille::cellSize * 0.5f;
            // The middle of the grid's right edge is taken from its own space to the world and
            // then to screen pixels, the same space as the panel's rectangle.
            const Vector2 right = world.camera->WorldToScreenPoint(Vector3(grille->GetObject().TransformPoint({halfWidth, 0})));
            EXPECT_LT(right.x, panel.x) << c.name << " " << grille->GetObject().name;
        }
    }
}

// Random strokes of up to three fingers over a small corner of the grid (so
// that they cross), colour changes, undo and redo taps: after every action the
// grid must show what a plain replay of the strokes still done gives.
TEST(Undo, RandomStrokesUndosAndRedosMatchAReplayOfTheStepsStillDone) {
    // Setting the variable to the printed seed repeats a failed run with the same actions; without
    // it each run draws a new seed.
    const char* fromEnv = std::getenv("TESSARY_MODEL_SEED");
    const unsigned seed = fromEnv ? static_cast<unsigned>(std::strtoul(fromEnv, nullptr, 10)) : std::random_device{}();
    std::printf("undo model seed %u (TESSARY_MODEL_SEED)\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    constexpr int kFingers = 3;
    constexpr int kSteps = 8000;

    UndoScene world;
    struct Change {
        int stroke;
        int triangle;
        Color colour;
    };
    // Changes are kept in the order they were reported, across all fingers. Strokes overlap in
    // time, so grouping them by stroke could give a crossed triangle the wrong final colour.
    std::vector<Change> log;
    std::map<int, int> openStroke;  // finger -> model stroke
    // Both lists are stacks with the latest step at the back. A stroke whose finger is still down
    // is in neither, so the replay shows its changes and undo passes over it.
    std::vector<int> done, undone;
    int nextStroke = 0;
    const Picture start = world.Shown();
    world.dessinController->AddTrianglesChangedObserver([&](const TrianglesChanged& pChanges) {
        // The log takes strokes only; the effect of undo and redo is modelled by moving strokes
        // between the two lists.
        if (!pChanges.IsStroke()) return;
        const auto open = openStroke.find(pChanges.fingerId);
        // A failure here leaves only this observer, not the whole test.
        ASSERT_NE(open, openStroke.end()) << "a change from finger " << pChanges.fingerId << ", which is not down";
        for (const TriangleChange& change : pChanges.lstChanges) log.push_back({open->second, change.triangle->TriangleIndex(), change.newColor});
    });
    auto replay = [&] {
        Picture picture = start;
        for (const Change& change : log) {
            // Skipping undone strokes uncovers what lay beneath. If stroke 0 and then stroke 1
            // coloured the same triangle, undoing stroke 1 gives back the colour of stroke 0. The
            // triangle's index must match its place in the picture.
            if (std::find(undone.begin(), undone.end(), change.stroke) == undone.end()) picture[change.triangle] = change.colour;
        }
        return picture;
    };
    auto lift = [&](int pFinger) {
        const int stroke = openStroke.at(pFinger);
        openStroke.erase(pFinger);
        const bool changed = std::any_of(log.begin(), log.end(), [&](const Change& pChange) { return pChange.stroke == stroke; });
        // A stroke without a logged change is no step, and what was undone before it can still be
        // redone.
        if (!changed) return;
        // A new step: what was undone is gone for good.
        std::erase_if(log, [&](const Change& pChange) { return std::find(undone.begin(), undone.end(), pChange.stroke) != undone.end(); });
        undone.clear();
        done.push_back(stroke);
    };

    std::uniform_int_distribution<int> cell(0, 3);
    std::uniform_int_distribution<int> action(0, 99);
    std::map<int, Vector2> at;
    for (int step = 0; step < kSteps; ++step) {
        // Of the rolls from 0 to 99, those below 60 move fingers, the next 10 pick a colour, 18
        // undo and the last 12 redo.
        const int roll = action(random);
        const int finger = roll % kFingers;
        std::string what;
        if (roll < 60) {
            const Vector2 point = world.At(cell(random), cell(random));
            // A finger that is up goes down whatever the roll. One that is down moves below 45 and
            // is lifted from 45 on: a roll of 47 means finger 2, which goes down or is lifted.
            if (!openStroke.count(finger)) {
                openStroke[finger] = nextStroke++;
                Input::FeedFingerDown(finger, point);
                what = "down";
            } else if (roll < 45) {
                Input::FeedFingerMove(finger, point);
                what = "move";
            } else {
                // The finger is lifted where it was last fed, not at the new random point, so
                // lifting adds no travel to the stroke.
                Input::FeedFingerUp(finger, at[finger]);
                what = "up";
            }
            at[finger] = point;
            world.Frame();
            // The model ends the stroke only after the frame, because changes reported during that
            // frame still need the finger's open entry.
            if (what == "up") lift(finger);
        } else if (roll < 70) {
            world.Pick(roll % 4);
            what = "colour";
        } else if (roll < 88) {
            what = "undo";
            world.Frame();
            EXPECT_EQ(HistoryButtons::LooksUsable(*world.screen.btnUndo), !done.empty()) << "step " << step;
            // The button is clicked directly, which leaves the fingers that are down as they are.
            // With no step done the click is still made, and the picture must then stay the same.
            world.screen.btnUndo->Click();
            if (!done.empty()) {
                undone.push_back(done.back());
                done.pop_back();
            }
        } else {
            what = "redo";
            world.Frame();
            EXPECT_EQ(HistoryButtons::LooksUsable(*world.screen.btnRedo), !undone.empty()) << "step " << step;
            world.screen.btnRedo->Click();
            if (!undone.empty()) {
                done.push_back(undone.back());
                undone.pop_back();
            }
        }
        // Stops at the first difference, since the steps after it would go on from a history that
        // no longer matches the model.
        ASSERT_EQ(world.Shown(), replay()) << "step " << step << " (" << what << ", finger " << finger << ")";
    }
    // Strokes still under way are ended first, so that they become steps and the undo loop below
    // can take them back too.
    for (auto& [finger, point] : at) {
        if (!openStroke.count(finger)) continue;
        Input::FeedFingerUp(finger, point);
        world.Frame();
        lift(finger);
    }
    while (world.dessinController->CanUndo()) world.dessinController->Undo();
    EXPECT_EQ(world.Shown(), start) << "every step undone gives back the blank grid";
}
