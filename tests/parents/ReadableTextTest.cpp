#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ParentAreaFixture.h"
#include "app/ParentLook.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "parents/ContentMenuLoginAndKids.h"
#include "parents/ContentMenuMain.h"
#include "parents/ContentMenuSettings.h"
#include "parents/RateUsPopup.h"

// Every text of the parent area, in the states a parent meets, stands out from
// what is drawn under it by at least 4.5:1, the contrast asked of body text
// for people with low vision. The colours are those the scene draws: a label's
// own colour over the graphics drawn before it at its centre, canvases in
// their order, each graphic with its tint and the fades above it.
namespace {
constexpr float kLeastContrast = 4.5f;

float Linear(float pChannel) {
    return pChannel <= 0.04045f ? pChannel / 12.92f : std::pow((pChannel + 0.055f) / 1.055f, 2.4f);
}

float Luminance(const Color& pColor) {
    return 0.2126f * Linear(pColor.r) + 0.7152f * Linear(pColor.g) + 0.0722f * Linear(pColor.b);
}

float Contrast(const Color& pA, const Color& pB) {
    const float a = Luminance(pA);
    const float b = Luminance(pB);
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

// pTop drawn with pAlpha over pUnder, as the renderer blends.
Color Over(const Color& pUnder, const Color& pTop, float pAlpha) {
    return {pUnder.r + (pTop.r - pUnder.r) * pAlpha, pUnder.g + (pTop.g - pUnder.g) * pAlpha, pUnder.b + (pTop.b - pUnder.b) * pAlpha, 1.0f};
}

std::string Hex(const Color& pColor) {
    std::ostringstream out;
    out << "#" << std::hex;
    for (const float channel : {pColor.r, pColor.g, pColor.b}) {
        const int byte = static_cast<int>(std::lround(channel * 255));
        out << (byte < 16 ? "0" : "") << byte;
    }
    return out.str();
}

bool Contains(const Rect& pRect, Vector2 pPoint) {
    return pPoint.x >= pRect.x && pPoint.x <= pRect.x + pRect.width && pPoint.y >= pRect.y && pPoint.y <= pRect.y + pRect.height;
}

// The graphics in the order the renderer draws them.
void CollectDrawn(const Object& pObject, std::vector<const Graphic*>& pOut) {
    if (!pObject.ActiveSelf() || pObject.IsDestroyed()) return;
    for (const auto& component : pObject.Components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(component.get());
        if (graphic && graphic->IsEnabled()) pOut.push_back(graphic);
    }
    for (const auto& child : pObject.Children()) {
        if (!child->GetComponent<Canvas>()) CollectDrawn(*child, pOut);
    }
}

std::vector<const Graphic*> DrawOrder(Scene& pScene) {
    std::vector<Canvas*> canvases = pScene.Root().GetComponentsInChildren<Canvas>();
    std::erase_if(canvases, [](const Canvas* pCanvas) { return !pCanvas->IsEnabled() || !pCanvas->GetObject().ActiveInHierarchy(); });
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* pA, const Canvas* pB) { return pA->sortingOrder < pB->sortingOrder; });
    std::vector<const Graphic*> drawn;
    for (const Canvas* canvas : canvases) CollectDrawn(canvas->GetObject(), drawn);
    return drawn;
}

bool UnderParentArea(const Object& pObject) {
    for (const Object* at = &pObject; at; at = at->Parent()) {
        if (at->name == "canvasDashboard" || at->name == "canvasKidEditor" || at->name == "canvasGate") return true;
    }
    return false;
}

// Shown where a parent can see it: on the screen and inside its scrolling views.
bool InSight(const Object& pObject, Vector2 pPoint) {
    if (!Contains({0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}, pPoint)) return false;
    for (const Object* at = pObject.Parent(); at; at = at->Parent()) {
        if (at->GetComponent<ScrollView>() && at->rect && !Contains(RectLayout::ScreenRect(*at), pPoint)) return false;
    }
    return true;
}
}  // namespace

class ReadableTextTest : public ParentAreaTest {
protected:
    // Each shown text of the parent area against what lies under its middle;
    // pMustShow names labels (by their parent's name) the state is there for.
    void ExpectReadable(const std::string& pScreen, const std::vector<std::string>& pMustShow = {}) {
        const std::vector<const Graphic*> drawn = DrawOrder(*scene);
        std::vector<std::string> checked;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const auto* label = dynamic_cast<const Label*>(drawn[i]);
            if (!label || label->text.find_first_not_of(" \n") == std::string::npos || !UnderParentArea(label->GetObject())) continue;
            const Vector2 middle = RectLayout::ScreenRect(label->GetObject()).Center();
            if (!InSight(label->GetObject(), middle) || label->EffectiveAlpha() < 0.01f) continue;
            Color under = Color::White();
            for (std::size_t j = 0; j < i; ++j) {
                const auto* image = dynamic_cast<const Image*>(drawn[j]);
                // Icons are pictures, not the ground of a text.
                if (!image || image->sprite || !Contains(RectLayout::ScreenRect(image->GetObject()), middle)) continue;
                under = Over(under, image->color * image->tint, image->EffectiveAlpha());
            }
            const Color text = Over(under, label->color * label->tint, label->EffectiveAlpha());
            checked.push_back(label->GetObject().Parent()->name);
            checked.push_back(label->GetObject().name);
            EXPECT_GE(Contrast(text, under), kLeastContrast)
                << pScreen << ": " << label->GetObject().Parent()->name << "/" << label->GetObject().name << " \"" << label->text << "\" "
                << Hex(text) << " on " << Hex(under) << " is " << Contrast(text, under) << ":1";
        }
        EXPECT_FALSE(checked.empty()) << pScreen;
        for (const std::string& name : pMustShow) {
            EXPECT_NE(std::find(checked.begin(), checked.end(), name), checked.end()) << pScreen << ": " << name << " is not shown";
        }
    }

    void OpenPage(const std::string& pButton) {
        Named("scrollMain").GetComponent<ScrollView>()->SetVerticalNormalizedPosition(0.0f);
        Frames(2);
        Tap(Named(pButton));
        Wait(1.5);
    }
};

TEST_F(ReadableTextTest, EveryTextOfTheParentAreaStandsOutFromItsGround) {
    Start();
    Tap(Named("btnParents"));
    Wait(0.8);
    ExpectReadable("gate");
    // A wrong answer shows its cross and the cells' digits.
    const int right = std::stoi(Gate().txtNumber1->text) * std::stoi(Gate().txtNumber2->text);
    const std::string wrong = std::to_string(right == 99 ? 98 : right + 1);
    AnswerGate(wrong.size() == 1 ? "0" + wrong : wrong);
    Wait(0.1);
    ExpectReadable("gate, wrong answer", {"imgError", "txtAnswer1"});
    Wait(2);
    AnswerGate();
    Wait(0.1);
    ExpectReadable("gate, right answer", {"imgSuccess"});
    Wait(2.5);
    ExpectReadable("dashboard with the why-login hint", {"lblWhyLogin", "btnAddKid", "btn_account"});
    Named("dashboard").GetComponent<DashboardController>()->mainMenu->ShowRateUsPopup();
    Wait(1);
    ExpectReadable("rate-us popup", {"btnRateUsYes", "lblRateUsText"});
    Dashboard().mainMenu->rateUsPopup->SetIsVisible(false);
    Wait(1);

    OpenPage("btn_account");
    ExpectReadable("login, existing account");
    auto& login = *scene->Find("menuLoginAndKids", true)->GetComponent<ContentMenuLoginAndKids>();
    login.Submit();
    Wait(0.5);
    ExpectReadable("login, e-mail refused", {"imgEmailError"});
    login.txtEmail->SetText("parent@example.org");
    login.txtPassword->SetText("ab");
    login.Submit();
    Wait(0.5);
    ExpectReadable("login, password refused", {"lblError", "imgPasswordError"});
    login.SetInCreationMode(true);
    Wait(0.5);
    ExpectReadable("login, new account");
    Dashboard().Back();
    Wait(1);

    OpenPage("btn_settings");
    auto& settings = *scene->Find("menuSettings", true)->GetComponent<ContentMenuSettings>();
    ASSERT_GT(settings.tabCountryButtons.size(), 1u);
    ExpectReadable("settings", {"btnLanguage_en", "btnLanguage_fr", "lblMusicState"});
    // Every switch both ways, and another language chosen.
    Tap(Named("btnMusic"));
    Tap(Named("btnPotShapes"));
    Wait(0.5);
    ExpectReadable("settings, switches turned", {"lblMusicState", "lblPotShapesState"});
    Tap(Named("btnMusic"));
    Tap(Named("btnPotShapes"));
    Tap(Named("btnLanguage_fr"));
    Wait(0.5);
    ExpectReadable("settings in French");
    Tap(Named("btnLanguage_en"));
    Dashboard().Back();
    Wait(1);

    OpenPage("btn_feedback");
    ExpectReadable("feedback");
    Dashboard().Back();
    Wait(1);
    OpenPage("btn_guide");
    ExpectReadable("guide");
    Dashboard().Back();
    Wait(1);
    OpenPage("btn_privacyPolicy");
    Wait(3);
    ExpectReadable("privacy policy", {"lblLoadError"});
    Dashboard().Back();
    Wait(1);

    // A save that fails is told on the main page.
    AccountManager::Instance().WaitForSaves();
    const std::filesystem::path blocked = platform.DataFolder() / "DataFile.xml.tmp";
    std::filesystem::create_directory(blocked);
    AccountManager::Instance().SaveUserData();
    Dashboard().SetCurrentMenu(nullptr);
    Wait(1);
    LogIn();
    Dashboard().SetCurrentMenu(Dashboard().mainMenu);
    Wait(1.5);
    ASSERT_TRUE(Named("lblStorageNotice").ActiveSelf());
    ExpectReadable("dashboard logged in, a save failed", {"lblStorageNotice", "btnLogout", "btnSharedPictures"});
    std::filesystem::remove(blocked);
    OpenPage("btn_account");
    ExpectReadable("kid list", {"lblKidName", "btnCreateKid"});
    Dashboard().SetCurrentMenu(nullptr);
    Wait(1);

    Editor().ShowToCreate(nullptr);
    Wait(1);
    Editor().Validate();
    Wait(1);
    ExpectReadable("kid editor, name refused", {"lblKidNameError", "btnSaveKid"});
    Editor().Hide();
    Wait(1);
    Editor().ShowToEdit("Kid", nullptr);
    Wait(1);
    Editor().Delete();
    Wait(1);
    ExpectReadable("kid editor, delete asked", {"btnDeleteYes"});
}

// The parent area's colour pairs, also those of states a test cannot reach
// offline (a mail sent, a link withdrawn): each button's caption on its face,
// and each text colour on the grounds texts stand on.
TEST(ParentLookColours, EveryPairTheParentAreaUsesHasContrastEnough) {
    using namespace ParentLook;
    struct Pair {
        const char* name;
        Color text;
        Color ground;
    };
    std::vector<Pair> pairs;
    const std::vector<std::pair<const char*, Color>> faces{{"blue", kBlue},   {"green", kGreen}, {"red", kRed},         {"orange", kOrange},
                                                          {"key", kKey},     {"card", kCard},   {"soft ink", kSoftInk}, {"page", kPage}};
    for (const auto& [name, face] : faces) pairs.push_back({name, TextOn(face), face});
    const std::vector<std::pair<const char*, Color>> inks{{"ink", kInk}, {"soft ink", kSoftInk}, {"red", kRed}, {"green", kGreen}, {"blue", kBlue}};
    const std::vector<std::pair<const char*, Color>> grounds{{"page", kPage}, {"card", kCard}, {"key", kKey}};
    for (const auto& [inkName, ink] : inks) {
        for (const auto& [groundName, ground] : grounds) pairs.push_back({groundName, ink, ground});
    }
    for (const Pair& pair : pairs) {
        EXPECT_GE(Contrast(pair.text, pair.ground), kLeastContrast) << Hex(pair.text) << " on " << pair.name << " " << Hex(pair.ground);
    }
    // A bright face takes the ink, a deep one white.
    EXPECT_EQ(TextOn(kOrange), kInk);
    EXPECT_EQ(TextOn(kBlue), Color::White());
}
