/*
 * Draws one canvas row again and again, once for each available language, and stacks the frames
 * into a single texture. Render opens an off-screen display the size of one row and builds the
 * scene once through BuildRow. For each language it then changes the text, runs a frame, draws it
 * and hands the pixels to Paste. The sheet's size follows from the key and language lists, so a
 * longer list gives a larger picture. The language is switched in the shared TranslationManager,
 * not in a private copy.
 */
#include "app/LanguageSheet.h"

#include <algorithm>
#include <cstring>

#include "account/AppSettings.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "platform/sdl/PictureEncoder.h"
#include "platform/sdl/SdlDisplay.h"
#include "services/TranslatedText.h"
#include "services/TranslationManager.h"

namespace {

constexpr float kFontSize = 30.0f;
const Color kInk{0.15f, 0.15f, 0.2f, 1.0f};

Label& AddLabel(Object& pCanvas, float pX, float pWidth) {
    Object& object = pCanvas.AddChild("lbl");
    // Anchors and pivot are all at the bottom-left, so pX is the label's left edge, counted from
    // the canvas's left edge.
    object.Rect() = RectTransform{{0, 0}, {0, 0}, {0, 0}, {pWidth, static_cast<float>(LanguageSheet::rowHeight)}};
    object.localPosition = {pX, 0, 0};
    Label& label = object.AddComponent<Label>();
    label.fontSize = kFontSize;
    label.maxFontSize = kFontSize;
    label.color = kInk;
    return label;
}

// One row of the sheet: the code label and one translated label per key.
Label& BuildRow(Scene& pScene) {
    Camera& camera = pScene.CreateObject("MainCamera").AddComponent<Camera>();
    camera.background = Color::White();
    Object& canvasObject = pScene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().referenceResolution = {static_cast<float>(LanguageSheet::Width()),
                                                               static_cast<float>(LanguageSheet::rowHeight)};
    // This label is returned because Render writes its text directly; the other labels get theirs
    // through TranslatedText.
    Label& code = AddLabel(canvasObject, 0, LanguageSheet::codeWidth);
    // With the five keys the cells start at 90, 470, 850, 1230 and 1610, and the last one ends at
    // 1990, which equals Width().
    float x = LanguageSheet::codeWidth;
    for (const std::string& key : LanguageSheet::lstKeys) {
        AddLabel(canvasObject, x, LanguageSheet::cellWidth).GetObject().AddComponent<TranslatedText>().textId = key;
        x += LanguageSheet::cellWidth;
    }
    return code;
}

// Copies a frame of one row into the sheet, pRow counted from the top.
void Paste(const Texture& pFrame, Texture& pSheet, int pRow) {
    // The sheet's first data row is its bottom one: with three languages it is 168 high, and rows
    // 0, 1 and 2 start at 112, 56 and 0.
    const int bottom = pSheet.Height() - (pRow + 1) * LanguageSheet::rowHeight;
    // The sheet's row length serves for both textures, so the frame must have the same width and
    // channel count.
    const std::size_t rowBytes = static_cast<std::size_t>(pSheet.Width()) * pSheet.Channels();
    for (int y = 0; y < std::min(pFrame.Height(), LanguageSheet::rowHeight); ++y) {
        std::memcpy(pSheet.Data() + (bottom + y) * rowBytes, pFrame.Data() + y * rowBytes, rowBytes);
    }
}

}  // namespace

int LanguageSheet::Width() { return codeWidth + cellWidth * static_cast<int>(lstKeys.size()); }

int LanguageSheet::Height() { return rowHeight * static_cast<int>(AppSettings::availableLanguage.size()); }

std::shared_ptr<Texture> LanguageSheet::Render() {
    const auto display = SdlDisplay::OpenOffscreen(Width(), rowHeight);
    if (!display) return nullptr;
    Scene scene("LanguageSheet", PlatformServices::Current().clock.get());
    Label& code = BuildRow(scene);
    auto sheet = std::make_shared<Texture>(Width(), Height());
    TranslationManager& translations = TranslationManager::Instance();
    const std::string previous = translations.GetLanguageCode();
    int row = 0;
    for (const SystemLanguage language : AppSettings::availableLanguage) {
        code.text = AppSettings::LanguageSystemToString(language);
        translations.SetLanguage(code.text, true);
        // The frame runs after the language change and before drawing, so that the scene can take
        // up the new texts first.
        scene.RunFrame();
        display->Render(scene);
        const auto frame = display->ReadFrame();
        // Paste copies whole sheet rows, so a frame of another width would be read at wrong
        // offsets.
        if (!frame || frame->Width() != Width()) {
            Log::Error("LanguageSheet: the off-screen frame cannot be read");
            return nullptr;
        }
        Paste(*frame, *sheet, row++);
    }
    translations.SetLanguage(previous, true);
    return sheet;
}

bool LanguageSheet::WritePng(const std::filesystem::path& pFile) {
    const auto sheet = Render();
    return sheet && PictureEncoder::WritePng(*sheet, pFile);
}
