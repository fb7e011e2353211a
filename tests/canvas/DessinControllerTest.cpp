/*
 * Feeds touches, mouse input and keys to the drawing controller on a virtual clock, then checks
 * which triangles are painted or erased, which sounds are posted and when the save button is
 * animated. Fed input takes effect when the next frame runs, so the tests feed, run a frame, then
 * look. One scene has a bare grid on a tiny screen, where pixel gaps turn into exact world
 * distances, for the sampling rules; the other opens a free drawing on the real screen. Both
 * record observer calls in order, in lists that tests clear to isolate a step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "CanvasTestScene.h"
#include "account/AccountManager.h"
#include "canvas/GouachePalette.h"
#include "canvas/SaveButtonAnimator.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Button.h"

namespace {
using Events = std::vector<std::string>;

// The colour a newly opened drawing paints with: tests that never choose a colour expect this one.
const Color kRed = GouachePalette::At(0).color;

// A 20 x 320 pixel screen, 1/32 world unit per pixel, the camera at the
// origin: pixel offsets from x = 10 turn into world offsets exactly, so that
// a gap of exactly 0.2 can be made (10 - 6.4 pixels is world -0.2).
struct ExactGapScene : CanvasTestScene {
    // The camera shows 2 x 5 = 10 units over 320 pixels, so 32 pixels make a unit, and (163 - 160)
    // / 32 = 0.09375.
    static constexpr float rowY = 163.0f;  // world y 0.09375, inside a row
    Grille* grille = nullptr;
    // Kept in call order with repeats: two samples in one triangle give two entries, and the tests
    // compare both order and number.
    std::vector<Triangle*> lstErased;

    ExactGapScene() : CanvasTestScene(20, 320) {
        // Controllers sets the controller pointers of the base class, which are null until then
        // and are used below.
        Object& controllers = Controllers();
        grille = &AddGrille(controllers, 9, 16);
        Frame();
        grilleController->ShowGrille(*grille);
        dessinController->AddTriangleErasedObserver([this](Triangle& pTriangle) { lstErased.push_back(&pTriangle); });
        Frame();
        // Erasing reports every sample that finds a triangle.
        Input::FeedKey(KeyCode::Space, true);
    }

    float WorldX(float pScreenX) const { return camera->ScreenToWorldPoint({pScreenX, rowY}).x; }

    // A finger put down, then moved to the anchor: the stroke's first sample.
    void StartStrokeAt(float pScreenX) {
        // A resting finger paints nothing, so it comes down 5 pixels aside and the move to the
        // anchor starts the stroke.
        Input::FeedFingerDown(0, {pScreenX + 5.0f, rowY});
        Frame();
        Input::FeedFingerMove(0, {pScreenX, rowY});
        Frame();
        // Drops what was erased on the way to the anchor, so the list holds only what the test
        // does next.
        lstErased.clear();
    }

    void MoveTo(float pScreenX) {
        Input::FeedFingerMove(0, {pScreenX, rowY});
        Frame();
    }

    // Gives one entry per x, in the order given, and null where no triangle lies. The list of
    // erased triangles never holds a null, so a position off the grid makes the comparison fail.
    std::vector<Triangle*> TrianglesAt(std::initializer_list<float> pWorldXs) const {
        const float y = camera->ScreenToWorldPoint({10.0f, rowY}).y;
        std::vector<Triangle*> result;
        for (float x : pWorldXs) result.push_back(TriangleAtWorld({x, y}));
        return result;
    }
};

// The real drawing screen with a free drawing open.
struct DrawingScene : CanvasTestScene {
    Grille* grille = nullptr;
    std::vector<Triangle*> lstDrawn;
    std::vector<Triangle*> lstErased;

    explicit DrawingScene(bool pHandheld = false, double pAppTime = 10.0) : CanvasTestScene(1600, 900, pHandheld, 96.0f, pAppTime) {
        BuildScreen();
        // Opening runs a frame, so the drawing has started before the observers are added.
        grille = &OpenDrawing(1);
        dessinController->AddTriangleDrawnObserver([this](Triangle& pTriangle) { lstDrawn.push_back(&pTriangle); });
        dessinController->AddTriangleErasedObserver([this](Triangle& pTriangle) { lstErased.push_back(&pTriangle); });
        // Opening the drawing posts its own sounds; they are dropped so that tests count from an
        // empty list. The analytics entries are kept.
        Events().clear();
    }

    // Uses the same spot of a cell each time, half across and a fifth up, so two calls for one
    // cell mean the same triangle.
    Vector2 At(int pColumn, int pRow) const { return ScreenPointInCell(*grille, pColumn, pRow); }
    // The point must lie on a triangle, since the result is a reference; the tests pass only
    // points made by At.
    Triangle& TriangleAtScreen(Vector2 pScreen) const { return *TriangleAtWorld(camera->ScreenToWorldPoint(pScreen).XY()); }
    // White counts as unpainted, so this falls again when a triangle is erased or painted white.
    int Painted() const { return grille->Count() - grille->GetNbTrianglesOfColor(Color::White()); }
    // Cells are numbered column by column with two triangles each. With a height of 16, triangle
    // 37 is in cell 18, which is column 18 / 16 = 1 and row 18 % 16 = 2.
    static int RowOf(const Triangle& pTriangle, int pHauteur) { return pTriangle.TriangleIndex() / 2 % pHauteur; }
};
}  // namespace

TEST(DessinController, AGapOfExactlyTheSampleDistanceIsNotFilledAndKeepsTheAnchor) {
    ExactGapScene world;
    world.StartStrokeAt(10.0f);
    const float target = 10.0f - 6.4f;
    // Asserted with exact equality: if rounding moved the gap off 0.2, the test would no longer
    // check the boundary itself.
    ASSERT_EQ(world.WorldX(target) - world.WorldX(10.0f), -0.2f);

    world.MoveTo(target);
    // Only the pointer's own position is sampled. A gap that counted as larger than 0.2 would have
    // added the anchor at 0.
    EXPECT_EQ(world.lstErased, world.TrianglesAt({-0.2f}));

    // The anchor stayed at 0: 0.45 further on is sampled from there (n = 2), not from -0.2 (n = 1).
    world.lstErased.clear();
    world.MoveTo(10.0f - 14.4f);
    const float end = world.WorldX(10.0f - 14.4f);
    // 14.4 / 32 = 0.45 and 0.45 / 0.2 = 2.25, so there are two steps: samples at the anchor,
    // halfway and at the pointer.
    EXPECT_EQ(world.lstErased, world.TrianglesAt({0.0f, end * 0.5f, end}));
}

TEST(DessinController, GapsAreSampledEveryFifthOfAUnitRoundingHalvesToEven) {
    // Offsets are in pixels, samples in world units from the anchor. For 16 pixels, rounding 2.5
    // up would give three steps and four samples instead of the three listed.
    struct Case {
        float screenOffset;
        std::vector<float> samples;
    };
    // 0.5 / 0.2 = 2.5 gives 2 samples before the pointer; 1.0 / 0.2 gives 5.
    for (const Case& c : {Case{16.0f, {0.0f, 0.25f, 0.5f}}, Case{32.0f, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}}}) {
        ExactGapScene world;
        world.StartStrokeAt(10.0f);
        world.MoveTo(10.0f + c.screenOffset);
        std::vector<Triangle*> expected;
        for (float x : c.samples) expected.push_back(world.TrianglesAt({x}).front());
        EXPECT_EQ(world.lstErased, expected) << "gap " << c.screenOffset / 32.0f;
    }
}

TEST(DessinController, ATapPaintsOnReleaseAndAStillFingerPaintsNothing) {
    // Fingers paint on tablets and on desktops with a touch screen alike.
    for (bool handheld : {true, false}) {
        DrawingScene world(handheld);
        const Vector2 point = world.At(3, 4);
        Triangle& triangle = world.TriangleAtScreen(point);

        Input::FeedFingerDown(0, point);
        // Half a second at rest shows that holding the finger down does not count as painting,
        // however many frames pass.
        world.RunFor(0.5);
        EXPECT_EQ(triangle.GetColor(), Color::White()) << "handheld " << handheld;
        EXPECT_TRUE(world.lstDrawn.empty());

        Input::FeedFingerUp(0, point);
        world.Frame();
        EXPECT_EQ(triangle.GetColor(), kRed) << "handheld " << handheld;
        EXPECT_EQ(world.lstDrawn, std::vector<Triangle*>{&triangle});
        // The finger's record is gone in the frame that sees the release, which leaves its id free
        // for the next touch.
        EXPECT_EQ(world.dessinController->GetAtFingerId(0), nullptr);
    }
}

TEST(DessinController, AMouseClickPaintsInTheFrameOfThePress) {
    DrawingScene world;
    const Vector2 point = world.At(5, 5);
    Input::FeedMouseMove(point);
    Input::FeedMouseButton(true);
    world.Frame();
    // Unlike a finger, which has to move or lift first, the mouse paints before its button is
    // released.
    EXPECT_EQ(world.TriangleAtScreen(point).GetColor(), kRed);
    Input::FeedMouseButton(false);
    world.Frame();
    // The mouse is looked up under finger id -1 and is forgotten on release like a finger.
    EXPECT_EQ(world.dessinController->GetAtFingerId(-1), nullptr);
}

TEST(DessinController, RepaintingTheSameColourCallsNobodyAndPlaysNothing) {
    DrawingScene world;
    const Vector2 point = world.At(2, 2);
    world.Click(point);
    // Waits past the shortest time between notes; otherwise that limit, and not the unchanged
    // colour, could explain the silence after the second click.
    world.RunFor(0.5);
    world.Events().clear();
    world.lstDrawn.clear();

    world.Click(point);
    EXPECT_TRUE(world.lstDrawn.empty());
    EXPECT_TRUE(world.Events().empty());
    EXPECT_FALSE(world.TriangleAtScreen(point).spriteBack->GetObject().ActiveSelf());
}

TEST(DessinController, EraseKeysCallOnlyTheEraseObservers) {
    for (KeyCode key : {KeyCode::Space, KeyCode::LeftControl, KeyCode::LeftCommand}) {
        DrawingScene world;
        Input::FeedKey(key, true);
        Input::FeedMouseMove(world.At(1, 3));
        Input::FeedMouseButton(true);
        world.Frame();
        // One move across columns 1 to 9 in a single frame: at least nine erase calls show that
        // gaps are filled when erasing too.
        Input::FeedMouseMove(world.At(9, 3));
        world.Frame();
        Input::FeedMouseButton(false);
        world.Frame();

        EXPECT_GE(world.lstErased.size(), 9u) << static_cast<int>(key);
        EXPECT_TRUE(world.lstDrawn.empty());
        // The grid was blank from the start, so the erase observers are also called for triangles
        // that had no colour to lose.
        EXPECT_EQ(world.Painted(), 0);
        EXPECT_TRUE(world.Events().empty());
    }
}

TEST(DessinController, TwoFingersDrawTwoStrokes) {
    DrawingScene world(true);
    const int hauteur = world.grille->hauteur;
    Input::FeedFingerDown(0, world.At(0, 2));
    Input::FeedFingerDown(1, world.At(0, 7));
    world.Frame();
    // Fast strokes: several cells per frame.
    for (int column : {3, 7, 11}) {
        Input::FeedFingerMove(0, world.At(column, 2));
        Input::FeedFingerMove(1, world.At(column, 7));
        world.Frame();
    }
    std::set<int> rows;
    for (const Triangle* triangle : *world.grille) {
        if (!(triangle->GetColor() == Color::White())) rows.insert(DrawingScene::RowOf(*triangle, hauteur));
    }
    // A line joining the two fingers would have painted rows between 2 and 7.
    EXPECT_EQ(rows, (std::set<int>{2, 7}));
    // Columns 0 to 11 are 12 cells per row, with at least one triangle painted in each.
    EXPECT_GE(world.Painted(), 2 * 12);

    Input::FeedFingerUp(0, world.At(11, 2));
    world.Frame();
    EXPECT_EQ(world.dessinController->GetAtFingerId(0), nullptr);
    // Lifting one finger must not end the other one's stroke.
    EXPECT_NE(world.dessinController->GetAtFingerId(1), nullptr);
}

TEST(DessinController, NothingPaintsWhileThePointerIsOverAWidget) {
    DrawingScene world(true);
    // The middle of the toolbar's width, at half the height of the 900-pixel screen.
    const Vector2 toolbar{world.screen.menuInGame->toolbarScreenWidth * 0.5f, 450.0f};
    ASSERT_TRUE(EventSystem::IsPointerOverWidget(world.scene, toolbar));
    Input::FeedFingerDown(0, world.At(2, 2));
    Input::FeedFingerDown(1, world.At(2, 8));
    world.Frame();

    // The first finger goes over the toolbar: the other finger, on the grid, paints nothing either.
    Input::FeedFingerMove(0, toolbar);
    Input::FeedFingerMove(1, world.At(6, 8));
    world.Frame();
    EXPECT_EQ(world.Painted(), 0);

    Input::FeedFingerMove(0, world.At(4, 2));
    Input::FeedFingerMove(1, world.At(8, 8));
    world.Frame();
    // Painting resumes where the fingers now are; the cell reached while the toolbar blocked them
    // is not made up for.
    EXPECT_EQ(world.TriangleAtScreen(world.At(6, 8)).GetColor(), Color::White());
    EXPECT_EQ(world.TriangleAtScreen(world.At(8, 8)).GetColor(), kRed);
    EXPECT_EQ(world.TriangleAtScreen(world.At(4, 2)).GetColor(), kRed);

    // A finger put down while the pointer is over a widget never gets a record.
    Input::FeedFingerUp(0, world.At(4, 2));
    Input::FeedFingerUp(1, world.At(8, 8));
    world.Frame();
    Input::FeedFingerDown(2, toolbar);
    Input::FeedFingerDown(3, world.At(10, 5));
    world.Frame();
    EXPECT_EQ(world.dessinController->GetAtFingerId(3), nullptr);
}

TEST(DessinController, AFingerLiftedOverAWidgetDoesNotStreakTheNextStroke) {
    DrawingScene world(true);
    const Vector2 toolbar{world.screen.menuInGame->toolbarScreenWidth * 0.5f, 450.0f};
    Input::FeedFingerDown(0, world.At(1, 1));
    world.Frame();
    Input::FeedFingerMove(0, world.At(2, 1));
    world.Frame();
    Input::FeedFingerMove(0, toolbar);
    world.Frame();
    Input::FeedFingerUp(0, toolbar);
    world.Frame();
    const int before = world.Painted();

    // The same finger id again, far away: only its own stroke is painted.
    Input::FeedFingerDown(0, world.At(10, 8));
    world.Frame();
    Input::FeedFingerMove(0, world.At(11, 8));
    world.Frame();
    for (const Triangle* triangle : world.lstDrawn) {
        // The cell number divided by the grid's height is the column. Columns 3 to 9 would be
        // painted only if the new touch were joined to the end of the old stroke.
        const int column = triangle->TriangleIndex() / 2 / world.grille->hauteur;
        EXPECT_TRUE(column <= 2 || column >= 10) << "painted triangle " << triangle->TriangleIndex();
    }
    // Without this the loop above would also pass if the second stroke had painted nothing.
    EXPECT_GT(world.Painted(), before);
}

TEST(DessinController, StartAndStopPostTheirSoundsAndStopAlwaysSwitchesTheFiveLayersOff) {
    for (bool music : {true, false}) {
        DrawingScene world;
        AccountManager::Instance().SetSound(music);
        // The scene opens with the drawing already started, so it is stopped first and the events
        // cleared; what follows then comes from this start alone.
        world.dessinController->StopDrawing();
        world.Events().clear();

        world.dessinController->StartDrawing();
        EXPECT_EQ(world.Events(), (music ? Events{"UI_GridStart", "Mus_StartMusic"} : Events{}));
        world.Click(world.At(4, 4));
        EXPECT_EQ(world.CountEvents("Mus_Piano"), music ? 1 : 0);
        world.Events().clear();

        world.dessinController->StopDrawing();
        // The stop events are posted whatever the music setting is, so layers switched on before
        // the music was turned off end as well.
        EXPECT_EQ(world.Events(), (Events{"Mus_StopMusic", "Mus_Layer1_Off", "Mus_Layer2_Off", "Mus_Layer3_Off", "Mus_Layer4_Off",
                                          "Mus_Layer5_Off"}))
            << "music " << music;
        // Clear marks a slot that no colour holds.
        for (const Color& slot : *world.dessinController->tabMusicColorTracksActive) EXPECT_EQ(slot, Color::Clear());
        // One entry comes from opening the drawing and one from StartDrawing above; stopping adds
        // none.
        EXPECT_EQ(world.CountAnalytics("screen:Game"), 2);
    }
}

TEST(DessinController, ColoursSwitchMusicLayersOnAndOff) {
    DrawingScene world;
    DessinController& input = *world.dessinController;
    // Returns the events of this one click. The deduced return type is a copy, not a reference, so
    // earlier results survive the clearing done by later calls.
    auto paint = [&](int pColumn, int pRow, const Color& pColor) {
        input.SetCurrentColor(pColor);
        world.Events().clear();
        world.Click(world.At(pColumn, pRow));
        world.RunFor(0.2);  // past the shortest time between notes
        return world.Events();
    };
    // Gives the first layer event, or an empty string if there is none, which would then show up
    // in the set compared below.
    auto layerOf = [&](const Events& pEvents) {
        for (const auto& event : pEvents) {
            if (event.rfind("Mus_Layer", 0) == 0) return event;
        }
        return std::string();
    };
    const Color blue = GouachePalette::At(4).color;
    const Color green = GouachePalette::At(3).color;

    const Events first = paint(1, 1, kRed);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], "Mus_Piano");
    const std::string redLayer = first[1];
    // The test does not fix which layer a colour gets; it takes the name from the event and builds
    // the expected "_Off" name from it.
    EXPECT_EQ(redLayer.substr(redLayer.size() - 3), "_On");

    // The colour already has its layer, so a second triangle of it only plays the note.
    EXPECT_EQ(paint(2, 1, kRed), (Events{"Mus_Piano"}));
    // Two red triangles: covering one with blue switches blue on and leaves red on.
    const Events blueOn = paint(2, 1, blue);
    ASSERT_EQ(blueOn.size(), 2u);
    EXPECT_NE(blueOn[1], redLayer);
    // The last red one painted over with blue, already present: red goes off.
    const Events redOff = paint(1, 1, blue);
    // Removing the three characters of "_On" leaves the layer's name: "Mus_Layer2_On" becomes
    // "Mus_Layer2_Off".
    EXPECT_EQ(redOff, (Events{"Mus_Piano", redLayer.substr(0, redLayer.size() - 3) + "_Off"}));

    // White plays no note but switches off the colour it removes.
    paint(5, 5, green);
    const Events greenOff = paint(5, 5, Color::White());
    ASSERT_EQ(greenOff.size(), 1u);
    EXPECT_EQ(greenOff[0].substr(greenOff[0].size() - 4), "_Off");

    // Blue holds one layer; four more colours take the other four, each a different one; a sixth only plays its note.
    std::set<std::string> layers{blueOn[1]};
    // Red and green gave their layers back above, so four are free here. The cells are columns 7
    // to 10 of row 6, not painted before.
    for (int i : {3, 0, 1, 2}) layers.insert(layerOf(paint(7 + i, 6, GouachePalette::At(i).color)));
    EXPECT_EQ(layers, (std::set<std::string>{"Mus_Layer1_On", "Mus_Layer2_On", "Mus_Layer3_On", "Mus_Layer4_On", "Mus_Layer5_On"}));
    EXPECT_EQ(paint(8, 8, GouachePalette::At(5).color), (Events{"Mus_Piano"}));
}

TEST(DessinController, PianoNotesKeepTheirShortestInterval) {
    DrawingScene world;
    world.dessinController->minimumTimeBetweenNotes = 0.25f;
    Input::FeedMouseMove(world.At(0, 4));
    Input::FeedMouseButton(true);
    world.Frame();
    for (int column = 1; column < 12; ++column) {
        Input::FeedMouseMove(world.At(column, 4));
        world.Frame(0.1);
    }
    Input::FeedMouseButton(false);
    world.Frame();
    // Eleven frames 0.1 s apart after the first note: a note every third frame.
    EXPECT_EQ(world.CountEvents("Mus_Piano"), 4);
    // The limit holds back notes only: the stroke still paints in all 12 columns.
    EXPECT_GE(world.lstDrawn.size(), 12u);
}

TEST(DessinController, TheSaveButtonIsRemindedThirtySecondsAfterTheStart) {
    DrawingScene world;
    auto* animator = world.screen.btnBack->GetObject().GetComponent<SaveButtonAnimator>();
    ASSERT_NE(animator, nullptr);
    // Checks on both sides of the 30 seconds: about 29.9, then about 30.05, counted from the
    // opening of the drawing.
    world.RunFor(29.9);
    EXPECT_FALSE(animator->Save());
    world.RunFor(0.15);
    EXPECT_TRUE(animator->Save());
    // Save is true only briefly, so it has to be read soon after the moment it is set.
    world.RunFor(0.1);
    EXPECT_FALSE(animator->Save());
    // Another 40 seconds without a second reminder: one start gives one reminder.
    world.RunFor(40.0);
    EXPECT_FALSE(animator->Save());

    world.dessinController->StartSaveButtonAnimationNow();
    EXPECT_TRUE(animator->Save());
    world.RunFor(0.15);
    EXPECT_FALSE(animator->Save());
}

TEST(DessinController, NoReminderAfterStopDuringATutorialOrAtTheAppsStart) {
    // appTime is how far the clock has advanced before the scene is built; the last case starts
    // drawing one second in.
    struct Case {
        const char* name;
        double appTime;
        bool tutorial;
        bool stop;
    };
    for (Case c : {Case{"stopped", 10.0, false, true}, Case{"tutorial", 10.0, true, false}, Case{"first seconds", 1.0, false, false}}) {
        DrawingScene world(false, c.appTime);
        auto* animator = world.screen.btnBack->GetObject().GetComponent<SaveButtonAnimator>();
        // Opening the screen already started a drawing, so it is stopped and started again under
        // the conditions of the case.
        world.dessinController->StopDrawing();
        world.dessinController->isInTutorial = [&c] { return c.tutorial; };
        world.dessinController->StartDrawing();
        if (c.stop) {
            // Stops while the reminder is still due, 20 seconds before its time.
            world.RunFor(10.0);
            world.dessinController->StopDrawing();
        }
        bool reminded = false;
        // 40 seconds of frames, past the 30 of the reminder. Each frame is checked because Save is
        // true for so short a time that one look at the end would miss it.
        for (int i = 0; i < 40 * 60; ++i) {
            world.Frame();
            reminded |= animator->Save();
        }
        EXPECT_FALSE(reminded) << c.name;
    }
}

TEST(DessinController, AQuickSwipePaintsTheTriangleTheFingerCameDownOn) {
    DrawingScene world(true);
    const Vector2 down = world.At(2, 4);
    const Vector2 first = world.At(3, 4);
    Triangle& start = world.TriangleAtScreen(down);

    Input::FeedFingerDown(0, down);
    world.Frame();
    EXPECT_EQ(start.GetColor(), Color::White());
    // The finger has left the first cell by the time it is seen moving.
    Input::FeedFingerMove(0, first);
    world.Frame();
    EXPECT_EQ(start.GetColor(), kRed);
    // The first triangle is not just painted but painted first, so the observers hear of the
    // stroke in the order it was drawn.
    EXPECT_EQ(world.lstDrawn.front(), &start);
    EXPECT_EQ(world.TriangleAtScreen(first).GetColor(), kRed);
    Input::FeedFingerUp(0, first);
    world.Frame();
}

// A swipe seen in few moves paints what a slow one along the same line does:
// the stretch from where the finger came down to its first move is filled too.
// The lines cross each triangle further than the sample distance (a line
// grazing corners depends on where its samples fall, slow or fast).
TEST(DessinController, SwipesOfFewOrManyMovesAlongOneLinePaintTheSameTriangles) {
    struct Line {
        const char* name;
        std::pair<int, int> from, to;
    };
    for (const Line& line : {Line{"along a row", {1, 4}, {14, 4}}, Line{"up a column", {6, 1}, {6, 8}}, Line{"short", {5, 3}, {8, 3}}, Line{"backwards", {13, 6}, {3, 6}}}) {
        // Filled by the run of 200 moves, which must therefore stay first in the list below; the
        // later runs are compared with it.
        std::set<int> slow;
        for (int moves : {200, 40, 9, 4, 2}) {
            DrawingScene world(true);
            // Lines run between cell centres, not between the lower points that At gives.
            const Vector2 from = world.ScreenPointInCell(*world.grille, line.from.first, line.from.second, 0.5f, 0.5f);
            const Vector2 to = world.ScreenPointInCell(*world.grille, line.to.first, line.to.second, 0.5f, 0.5f);
            Input::FeedFingerDown(0, from);
            world.Frame();
            for (int i = 1; i <= moves; ++i) {
                // The moves are evenly spaced, and the last one, i == moves, lands on the end
                // point. With 2 moves each frame covers half the line.
                Input::FeedFingerMove(0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
                world.Frame();
            }
            Input::FeedFingerUp(0, to);
            world.Frame();
            // A set, because the number of samples in a triangle changes with the speed and only
            // the triangles reached matter.
            std::set<int> painted;
            for (const Triangle* triangle : world.lstDrawn) painted.insert(triangle->TriangleIndex());
            if (moves == 200) slow = painted;
            // Two empty sets would be equal, so a minimum is required too. The short line spans
            // four cells, so it must paint both triangles in at least one of them.
            EXPECT_GT(painted.size(), 4u) << line.name;
            EXPECT_EQ(painted, slow) << line.name << ": " << moves << " moves";
        }
    }
}
