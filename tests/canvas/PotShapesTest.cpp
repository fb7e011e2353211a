#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CanvasTestScene.h"
#include "canvas/Gouache.h"
#include "canvas/GouachePalette.h"
#include "canvas/PotCursor.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "platform/sdl/PictureEncoder.h"
#include "platform/sdl/SdlDisplay.h"

// The palette as the child sees it, rendered by the real renderer off screen:
// with the parent's shapes setting on, every two pots that a colour-blind
// child would see too much alike carry different shapes.
namespace {
namespace fs = std::filesystem;

using Matrix = std::array<std::array<double, 3>, 3>;

// Simulation of dichromacy at severity 1.0, from G. M. Machado, M. M. Oliveira
// and L. A. F. Fernandes, "A Physiologically-based Model for Simulation of
// Color Vision Deficiency", IEEE Transactions on Visualization and Computer
// Graphics 15(6), 2009; applied to linear RGB.
struct Deficiency {
    const char* name;
    Matrix matrix;
};
const Deficiency kDeficiencies[] = {
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};
// Two colours closer than this (CIEDE2000) are too easily taken for each other.
constexpr double kDistinctColours = 20.0;
// Two drawings of one shape differ by their rounded edges only (0 here, see
// ShapeDistance); the most alike of the palette's shapes, the circle and the
// flower on a phone's small pots, still differ by more than 0.05.
constexpr double kDifferentShapes = 0.04;

struct Rgb {
    double r, g, b;  // 0..1, sRGB
};
struct Lab {
    double l, a, b;
};

double ToLinear(double pC) { return pC <= 0.04045 ? pC / 12.92 : std::pow((pC + 0.055) / 1.055, 2.4); }
double ToGamma(double pC) {
    pC = std::clamp(pC, 0.0, 1.0);
    return pC <= 0.0031308 ? pC * 12.92 : 1.055 * std::pow(pC, 1.0 / 2.4) - 0.055;
}

Rgb Simulate(const Rgb& pColour, const Matrix& pMatrix) {
    const double in[3] = {ToLinear(pColour.r), ToLinear(pColour.g), ToLinear(pColour.b)};
    double out[3];
    for (int row = 0; row < 3; ++row) out[row] = pMatrix[row][0] * in[0] + pMatrix[row][1] * in[1] + pMatrix[row][2] * in[2];
    return {ToGamma(out[0]), ToGamma(out[1]), ToGamma(out[2])};
}

// sRGB (D65) to CIE L*a*b*.
Lab ToLab(const Rgb& pColour) {
    const double r = ToLinear(pColour.r), g = ToLinear(pColour.g), b = ToLinear(pColour.b);
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double Degrees(double pRadians) { return pRadians * 180.0 / M_PI; }
double Radians(double pDegrees) { return pDegrees * M_PI / 180.0; }

// CIEDE2000 colour difference (Sharma, Wu and Dalal's formulation).
double DeltaE2000(const Lab& p1, const Lab& p2) {
    const double c1 = std::hypot(p1.a, p1.b), c2 = std::hypot(p2.a, p2.b);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * p1.a, a2 = (1.0 + g) * p2.a;
    const double cp1 = std::hypot(a1, p1.b), cp2 = std::hypot(a2, p2.b);
    const auto hue = [](double pB, double pA) {
        if (pB == 0 && pA == 0) return 0.0;
        const double h = Degrees(std::atan2(pB, pA));
        return h < 0 ? h + 360.0 : h;
    };
    const double h1 = hue(p1.b, a1), h2 = hue(p2.b, a2);
    const double dL = p2.l - p1.l, dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2.0));
    const double lMean = (p1.l + p2.l) / 2.0, cMean = (cp1 + cp2) / 2.0;
    double hMean = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::abs(h1 - h2) <= 180) hMean = (h1 + h2) / 2.0;
        else hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2.0 : (h1 + h2 - 360) / 2.0;
    }
    const double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) + 0.24 * std::cos(Radians(2 * hMean)) +
                     0.32 * std::cos(Radians(3 * hMean + 6)) - 0.20 * std::cos(Radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sc = 1 + 0.045 * cMean, sh = 1 + 0.015 * cMean * t;
    const double rt = -std::sin(Radians(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

// One rendered picture of the screen, in screen pixels from the bottom-left corner.
struct Picture {
    std::shared_ptr<Texture> frame;

    Rgb At(int pX, int pY) const {
        const std::uint8_t* p = frame->Data() + (static_cast<std::size_t>(pY) * frame->Width() + pX) * frame->Channels();
        return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
    }
    std::array<std::uint8_t, 3> Bytes(int pX, int pY) const {
        const std::uint8_t* p = frame->Data() + (static_cast<std::size_t>(pY) * frame->Width() + pX) * frame->Channels();
        return {p[0], p[1], p[2]};
    }
    // The same picture as a child with this deficiency sees it.
    Picture Simulated(const Matrix& pMatrix) const {
        auto copy = std::make_shared<Texture>(frame->Width(), frame->Height(), frame->HasAlpha());
        for (int y = 0; y < frame->Height(); ++y) {
            for (int x = 0; x < frame->Width(); ++x) {
                const Rgb seen = Simulate(At(x, y), pMatrix);
                copy->SetPixel(x, y, Color(static_cast<float>(seen.r), static_cast<float>(seen.g), static_cast<float>(seen.b), 1.0f));
            }
        }
        return {copy};
    }
};

// Pixel boxes of the pots, inside the picture.
struct PixelBox {
    int x0, y0, x1, y1;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
};

struct ScreenSize {
    const char* name;
    int width;
    int height;
    float dpi;
    bool handheld;
};
const ScreenSize kScreens[] = {
    {"phone", 844, 390, 153.0f, true},
    {"tablet", 1180, 820, 132.0f, true},
    {"desktop", 1920, 1080, 96.0f, false},
};

fs::path ShotsFolder() {
    const fs::path folder = fs::current_path() / "pot-shapes-screens";
    fs::create_directories(folder);
    return folder;
}

// The drawing screen with a drawing open, its first pot selected and the
// covers away, rendered with the shapes setting on or off.
class PaletteShot {
public:
    PaletteShot(const ScreenSize& pScreen, bool pShapes) : display(SdlDisplay::OpenOffscreen(pScreen.width, pScreen.height)) {
        world = std::make_unique<CanvasTestScene>(pScreen.width, pScreen.height, pScreen.handheld, pScreen.dpi);
        AccountManager::Instance().SetPotShapes(pShapes);
        world->BuildScreen();
        world->OpenDrawing(1);
        world->RunFor(1.0);
    }

    bool Opened() const { return display != nullptr; }
    MenuInGame& Menu() { return *world->screen.menuInGame; }

    Picture Render() {
        display->Render(world->scene);
        return {display->ReadFrame()};
    }

    PixelBox BoxOf(int pIndex) {
        // Whole pixels inside the pot's rectangle, the same size for every pot.
        const Rect rect = RectLayout::ScreenRect(Menu().GetGouacheAt(pIndex).GetObject());
        const int width = static_cast<int>(rect.width) - 2, height = static_cast<int>(rect.height) - 2;
        const int x0 = static_cast<int>(std::lround(rect.Center().x - width / 2.0f));
        const int y0 = static_cast<int>(std::lround(rect.Center().y - height / 2.0f));
        return {x0, y0, x0 + width, y0 + height};
    }

    // Shown again from the start with the setting as it now is, as after a visit to the parent area.
    void ReopenWithShapes(bool pShapes) {
        Menu().Hide();
        AccountManager::Instance().SetPotShapes(pShapes);
        Menu().Show();
        world->RunFor(0.5);
    }

    std::unique_ptr<SdlDisplay> display;
    std::unique_ptr<CanvasTestScene> world;
};

// Where the pot's own colour shows in the picture without shapes: the
// commonest colour of its box that is not the toolbar behind it.
std::vector<bool> PotBody(const Picture& pWithout, const PixelBox& pBox) {
    const auto background = pWithout.Bytes(pBox.x0, pBox.y0);
    std::map<std::array<std::uint8_t, 3>, int> counts;
    for (int y = pBox.y0; y < pBox.y1; ++y) {
        for (int x = pBox.x0; x < pBox.x1; ++x) {
            const auto bytes = pWithout.Bytes(x, y);
            if (bytes != background) ++counts[bytes];
        }
    }
    const auto commonest = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<bool> body;
    for (int y = pBox.y0; y < pBox.y1; ++y) {
        for (int x = pBox.x0; x < pBox.x1; ++x) body.push_back(pWithout.Bytes(x, y) == commonest->first);
    }
    return body;
}

// The mean colour of a picture over the pixels of a mask.
Rgb MeanOver(const Picture& pShot, const PixelBox& pBox, const std::vector<bool>& pMask) {
    Rgb sum{0, 0, 0};
    int n = 0;
    for (int y = pBox.y0, k = 0; y < pBox.y1; ++y) {
        for (int x = pBox.x0; x < pBox.x1; ++x, ++k) {
            if (!pMask[static_cast<std::size_t>(k)]) continue;
            const Rgb c = pShot.At(x, y);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
            ++n;
        }
    }
    return n == 0 ? sum : Rgb{sum.r / n, sum.g / n, sum.b / n};
}

// The part of the pot's body that the shape leaves showing.
std::vector<bool> Uncovered(const std::vector<bool>& pBody, const std::vector<bool>& pShape) {
    std::vector<bool> left(pBody.size());
    for (std::size_t i = 0; i < pBody.size(); ++i) left[i] = pBody[i] && !pShape[i];
    return left;
}

// Where the two pictures differ inside a box, as a mask the size of the box.
std::vector<bool> ChangedPixels(const Picture& pBefore, const Picture& pAfter, const PixelBox& pBox) {
    std::vector<bool> mask;
    for (int y = pBox.y0; y < pBox.y1; ++y) {
        for (int x = pBox.x0; x < pBox.x1; ++x) {
            const auto a = pBefore.Bytes(x, y), b = pAfter.Bytes(x, y);
            const int difference = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            mask.push_back(difference > 48);
        }
    }
    return mask;
}

double Share(const std::vector<bool>& pMask) {
    return pMask.empty() ? 0.0 : static_cast<double>(std::count(pMask.begin(), pMask.end(), true)) / static_cast<double>(pMask.size());
}

// The mask grown by one pixel all round, so that a shape drawn half a pixel
// off is still the same shape.
std::vector<bool> Grown(const std::vector<bool>& pMask, int pWidth) {
    const int height = static_cast<int>(pMask.size()) / pWidth;
    std::vector<bool> grown(pMask.size(), false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < pWidth; ++x) {
            if (!pMask[static_cast<std::size_t>(y * pWidth + x)]) continue;
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny) {
                for (int nx = std::max(0, x - 1); nx <= std::min(pWidth - 1, x + 1); ++nx) grown[static_cast<std::size_t>(ny * pWidth + nx)] = true;
            }
        }
    }
    return grown;
}

// The share of two shapes' pixels that lie clear of the other shape (0 for
// the same outline, whatever the rounding of its edges).
double ShapeDistance(const std::vector<bool>& pA, const std::vector<bool>& pB, int pWidth) {
    const std::vector<bool> grownA = Grown(pA, pWidth), grownB = Grown(pB, pWidth);
    int apart = 0, either = 0;
    for (std::size_t i = 0; i < pA.size(); ++i) {
        either += pA[i] || pB[i];
        apart += (pA[i] && !grownB[i]) + (pB[i] && !grownA[i]);
    }
    return either == 0 ? 0.0 : static_cast<double>(apart) / static_cast<double>(either);
}

std::string ShapeDrawn(const Gouache& pPot) {
    return pPot.imgShape && pPot.imgShape->IsEnabled() && pPot.imgShape->sprite ? pPot.imgShape->sprite->resourceName : "";
}

// What one rendering of the palette showed, kept after its scene is gone.
struct PaletteRecord {
    Picture picture;
    std::vector<PixelBox> boxes;
    std::vector<std::string> colorNames;
    std::vector<std::string> shapesDrawn;
};

PaletteRecord RecordPalette(const ScreenSize& pSize, bool pShapes) {
    PaletteShot shot(pSize, pShapes);
    if (!shot.Opened()) return {};
    PaletteRecord record{shot.Render(), {}, {}, {}};
    for (int i = 0; i < static_cast<int>(shot.Menu().tabGouaches.size()); ++i) {
        record.boxes.push_back(shot.BoxOf(i));
        record.colorNames.push_back(shot.Menu().GetGouacheAt(i).colorName);
        record.shapesDrawn.push_back(ShapeDrawn(shot.Menu().GetGouacheAt(i)));
    }
    PictureEncoder::WritePng(*record.picture.frame, ShotsFolder() / (std::string(pSize.name) + (pShapes ? "-with" : "-without") + ".png"));
    return record;
}

class PotShapesTest : public ::testing::TestWithParam<ScreenSize> {};

}  // namespace

TEST_P(PotShapesTest, EveryTwoPotsAColourBlindChildSeesAlikeDifferByShape) {
    const ScreenSize& size = GetParam();
    const PaletteRecord without = RecordPalette(size, false);
    const PaletteRecord with = RecordPalette(size, true);
    ASSERT_TRUE(without.picture.frame && with.picture.frame);
    const int count = static_cast<int>(with.boxes.size());
    ASSERT_EQ(count, GouachePalette::Count());
    std::vector<std::vector<bool>> shapes, bodies;
    for (const PixelBox& box : with.boxes) {
        shapes.push_back(ChangedPixels(without.picture, with.picture, box));
        bodies.push_back(Uncovered(PotBody(without.picture, box), shapes.back()));
    }

    for (const Deficiency& deficiency : kDeficiencies) {
        SCOPED_TRACE(deficiency.name);
        const Picture seen = with.picture.Simulated(deficiency.matrix);
        PictureEncoder::WritePng(*seen.frame, ShotsFolder() / (std::string(size.name) + "-with-" + deficiency.name + ".png"));
        PictureEncoder::WritePng(*without.picture.Simulated(deficiency.matrix).frame,
                                 ShotsFolder() / (std::string(size.name) + "-without-" + deficiency.name + ".png"));
        std::vector<Lab> colours;
        for (int i = 0; i < count; ++i) colours.push_back(ToLab(MeanOver(seen, with.boxes[i], bodies[i])));
        std::ostringstream alike;
        for (int i = 0; i < count; ++i) {
            for (int j = i + 1; j < count; ++j) {
                const double difference = DeltaE2000(colours[i], colours[j]);
                if (difference >= kDistinctColours) continue;
                const std::string& a = with.colorNames[i];
                const std::string& b = with.colorNames[j];
                alike << " " << a << "/" << b << " (" << difference << ")";
                EXPECT_FALSE(with.shapesDrawn[i].empty()) << a;
                EXPECT_NE(with.shapesDrawn[i], with.shapesDrawn[j]) << a << " and " << b << " are " << difference << " apart";
                EXPECT_GT(ShapeDistance(shapes[i], shapes[j], with.boxes[i].Width()), kDifferentShapes)
                    << a << " and " << b << " look the same shape on the screen";
            }
        }
        std::cout << "[ " << size.name << " " << deficiency.name << " ] colours told apart only by shape:" << alike.str() << "\n";
    }
}

TEST_P(PotShapesTest, ShapesShowOnEveryPotOverItsColourAndTheSettingOffLeavesThePaletteAsItWas) {
    const ScreenSize& size = GetParam();
    PaletteShot shot(size, false);
    ASSERT_TRUE(shot.Opened());
    const Picture before = shot.Render();
    // The same screen with its shape pictures taken away altogether: the pots as they were drawn before there were shapes.
    for (Gouache* pot : shot.Menu().tabGouaches) {
        EXPECT_FALSE(pot->ShowsShape());
        pot->imgShape->sprite = nullptr;
        pot->imgPaintShape->sprite = nullptr;
    }
    const Picture bare = shot.Render();
    ASSERT_EQ(before.frame->SizeInBytes(), bare.frame->SizeInBytes());
    EXPECT_TRUE(std::equal(before.frame->Data(), before.frame->Data() + before.frame->SizeInBytes(), bare.frame->Data()))
        << "with the setting off the pots must look as they always did";

    PaletteShot on(size, true);
    const Picture with = on.Render();
    for (int i = 0; i < GouachePalette::Count(); ++i) {
        Gouache& pot = on.Menu().GetGouacheAt(i);
        SCOPED_TRACE(pot.colorName);
        const PixelBox box = on.BoxOf(i);
        const std::vector<bool> shape = ChangedPixels(before, with, box);
        const std::vector<bool> body = PotBody(before, box);
        // Big enough to see, and the pot keeps most of its colour.
        EXPECT_GT(Share(shape), 0.05);
        EXPECT_GT(Share(Uncovered(body, shape)), Share(body) * 0.5);
        // The shape stands out from the pot: at least half of its pixels, and 4% of the pot's box, are far from the pot's colour.
        const Lab colour = ToLab(MeanOver(before, box, body));
        int far = 0, all = 0;
        for (int y = box.y0, k = 0; y < box.y1; ++y) {
            for (int x = box.x0; x < box.x1; ++x, ++k) {
                if (!shape[static_cast<std::size_t>(k)]) continue;
                ++all;
                far += DeltaE2000(ToLab(with.At(x, y)), colour) > 30.0;
            }
        }
        // (On the black pot the dark outline melts into the pot and the white inside makes the shape.)
        EXPECT_GT(far, all / 2);
        EXPECT_GT(far, static_cast<int>(shape.size()) / 25);
    }
}

TEST_P(PotShapesTest, TheSettingTakesEffectWhenThePotsAreShownAgain) {
    const ScreenSize& size = GetParam();
    PaletteShot shot(size, false);
    ASSERT_TRUE(shot.Opened());
    const Picture off = shot.Render();
    shot.ReopenWithShapes(true);
    for (Gouache* pot : shot.Menu().tabGouaches) EXPECT_TRUE(pot->ShowsShape()) << pot->colorName;
    // The selected pot's blob carries the shape too, where it covers the pot's.
    EXPECT_TRUE(shot.Menu().GetGouacheAt(0).imgPaintShape->IsEnabled());
    const Picture on = shot.Render();
    EXPECT_GT(Share(ChangedPixels(off, on, shot.BoxOf(0))), 0.05);
    shot.ReopenWithShapes(false);
    const Picture offAgain = shot.Render();
    EXPECT_TRUE(std::equal(off.frame->Data(), off.frame->Data() + off.frame->SizeInBytes(), offAgain.frame->Data()));
}

namespace {
// The pointer held over the grid as this screen's child would: a finger on a
// phone or tablet, the mouse (button up) on a desktop.
void PointAt(CanvasTestScene& pWorld, bool pHandheld, Vector2 pAt) {
    if (!pHandheld) Input::FeedMouseMove(pAt);
    else if (Input::TouchCount() > 0) Input::FeedFingerMove(0, pAt);
    else Input::FeedFingerDown(0, pAt);
    pWorld.Frame();
}

PixelBox BoxOfRect(const Rect& pRect) {
    return {static_cast<int>(std::ceil(pRect.x)), static_cast<int>(std::ceil(pRect.y)), static_cast<int>(std::floor(pRect.x + pRect.width)),
            static_cast<int>(std::floor(pRect.y + pRect.height))};
}

// The commonest colour of a box.
Rgb Commonest(const Picture& pShot, const PixelBox& pBox) {
    std::map<std::array<std::uint8_t, 3>, int> counts;
    for (int y = pBox.y0; y < pBox.y1; ++y) {
        for (int x = pBox.x0; x < pBox.x1; ++x) ++counts[pShot.Bytes(x, y)];
    }
    const auto commonest = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return {commonest->first[0] / 255.0, commonest->first[1] / 255.0, commonest->first[2] / 255.0};
}

Lab LabOf(const Color& pColor) { return ToLab({pColor.r, pColor.g, pColor.b}); }
}  // namespace

TEST_P(PotShapesTest, TheBadgeBesideThePointerShowsTheSelectedPotsColourAndShapeAndLetsItPaint) {
    const ScreenSize& size = GetParam();
    PaletteShot shot(size, true);
    ASSERT_TRUE(shot.Opened());
    CanvasTestScene& world = *shot.world;
    PotCursor& cursor = *world.scene.Find("potCursor")->GetComponent<PotCursor>();
    Object& badge = *cursor.panBadge;
    Grille& grille = *world.grilleController->LastUsedGrille();
    const Vector2 at = world.ScreenPointOf(grille.GetTriangleAt(2 * grille.hauteur + 1));

    // Over the toolbar there is no badge; over the grid it comes, clear of the pointer.
    PointAt(world, size.handheld, RectLayout::ScreenRect(shot.Menu().GetGouacheAt(3).GetObject()).Center());
    EXPECT_FALSE(cursor.IsShown());
    PointAt(world, size.handheld, RectLayout::ScreenRect(*world.scene.Find("btnUndo")).Center());
    EXPECT_FALSE(cursor.IsShown()) << "over the undo button";
    if (size.handheld) {
        // A finger that came down on the toolbar draws nothing: the child lifts it and touches the grid.
        Input::FeedFingerUp(0, at);
        world.Frame();
        world.Frame();
    }
    PointAt(world, size.handheld, at);
    ASSERT_TRUE(cursor.IsShown());
    EXPECT_FALSE(RectLayout::ScreenRect(badge).Contains(at));

    std::vector<std::vector<bool>> shapes;
    for (int index : {0, 3}) {
        Gouache& pot = shot.Menu().GetGouacheAt(index);
        SCOPED_TRACE(pot.colorName);
        pot.Select(false);
        PointAt(world, size.handheld, at);
        EXPECT_EQ(cursor.CurrentGouache(), &pot);
        const PixelBox box = BoxOfRect(RectLayout::ScreenRect(badge));
        const Picture with = shot.Render();
        cursor.imgShape->SetEnabled(false);
        const Picture bare = shot.Render();
        cursor.imgShape->SetEnabled(true);
        PictureEncoder::WritePng(*with.frame, ShotsFolder() / (std::string(size.name) + "-badge-" + pot.colorName + ".png"));
        // The disc is the pot's colour, the shape on it the pot's shape.
        EXPECT_LT(DeltaE2000(ToLab(Commonest(bare, box)), LabOf(pot.color)), 3.0);
        shapes.push_back(ChangedPixels(bare, with, box));
        EXPECT_GT(Share(shapes.back()), 0.08);
        EXPECT_EQ(cursor.imgShape->sprite, pot.imgShape->sprite);
    }
    EXPECT_GT(ShapeDistance(shapes[0], shapes[1], BoxOfRect(RectLayout::ScreenRect(badge)).Width()), kDifferentShapes);

    // The badge never takes the pointer: a press where it points paints with the pot.
    if (size.handheld) {
        Input::FeedFingerMove(0, at + Vector2{1, 1});
        world.Frame();
        Input::FeedFingerUp(0, at);
        world.Frame();
    } else {
        world.Click(at);
    }
    EXPECT_TRUE(grille.GetTriangleAt(2 * grille.hauteur + 1).GetColor() == shot.Menu().GetGouacheAt(3).color);
}

TEST_P(PotShapesTest, WithTheSettingOffNoBadgeFollowsThePointer) {
    const ScreenSize& size = GetParam();
    PaletteShot shot(size, false);
    ASSERT_TRUE(shot.Opened());
    const Picture before = shot.Render();
    CanvasTestScene& world = *shot.world;
    PotCursor& cursor = *world.scene.Find("potCursor")->GetComponent<PotCursor>();
    Grille& grille = *world.grilleController->LastUsedGrille();
    // Pointing, not painting: the mouse moves with its button up; a finger is pressed beside the grid.
    const Vector2 at = size.handheld ? Vector2{static_cast<float>(size.width) - 2.0f, 2.0f} : world.ScreenPointOf(grille.GetTriangleAt(5));
    PointAt(world, size.handheld, at);
    EXPECT_FALSE(cursor.IsShown());
    const Picture after = shot.Render();
    EXPECT_TRUE(std::equal(before.frame->Data(), before.frame->Data() + before.frame->SizeInBytes(), after.frame->Data()));
}

INSTANTIATE_TEST_SUITE_P(Screens, PotShapesTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenSize>& pInfo) { return std::string(pInfo.param.name); });
