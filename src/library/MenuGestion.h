#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ObjectHandle.h"
#include "engine/platform/IPrinter.h"
#include "library/DrawingItem.h"
#include "services/AudioClip.h"

class ControllerMenu;
class DrawingSharePanel;
class Image;
class MenuEquation;
class TranslatedText;
class Object;
class Texture;
class TriggerAnimator;

// The manage-drawing screen: one saved drawing large, with edit, delete and
// export to the photo gallery (a loading panel, then a white camera flash),
// and, behind the parents' gate, printing and a share link for the family.
class MenuGestion : public Component {
public:
    static constexpr int EXPORT_HEIGHT = 2048;
    static constexpr float deleteAnimationTime = 0.8f;
    static constexpr float loadingStep = 0.2f;
    static constexpr float flashStepTime = 0.15f;
    static constexpr float flashAlpha = 0.85f;

    Image* imgDrawing = nullptr;
    // The home row's item of the drawing shown: rows are rebuilt under it, so
    // it is looked up, never kept as a pointer.
    ObjectHandle<DrawingItem> currentItem;
    std::optional<AudioClip> screenCaptureAudio;
    Object* panLoading = nullptr;
    std::vector<Object*> tabProgress;
    std::shared_ptr<Texture> whiteTexture;
    bool inScreenCaptureAnimation = false;
    float alpha = 0.0f;
    float alphaDest = 0.0f;
    Object* _rayBlocker = nullptr;
    TriggerAnimator* _animationController = nullptr;
    Object* EditButton = nullptr;
    Object* DeleteButton = nullptr;
    ControllerMenu* controllerMenu = nullptr;
    // The full-screen image the flash is drawn with, above every screen.
    Image* imgFlash = nullptr;
    // Printing leaves the app: it waits behind the parents' gate.
    MenuEquation* menuEquation = nullptr;
    // Tells the parent how a print ended; hidden between messages.
    TranslatedText* lblPrintMessage = nullptr;
    static constexpr float printMessageTime = 5.0f;
    // Makes a share link of the drawing, behind the gate.
    DrawingSharePanel* sharePanel = nullptr;

    void Show();
    void Hide();
    DrawingItem* CurrentDrawing() const { return currentItem.Get(); }
    // Also shows the drawing's thumbnail large.
    void SetCurrentDrawing(DrawingItem* pItem);
    void EditDrawing();
    void DeleteDrawing();
    void ScreenCapture();
    void ShareDrawing();
    void UpdateAnimation(float pValue);
    // The print button: the gate, then PrintDrawing.
    void Print();
    // The drawing as a page (and a tutorial's drawing also as a colour-by-number
    // page) to the system's printing, on the paper the device asks for.
    void PrintDrawing();
    bool IsPrinting() const { return printing; }
    // What the parent is told after a print job, as a translation key; empty for nothing.
    static std::string PrintMessageKey(IPrinter::Outcome pOutcome);

    // "Tessary_" + month, day, year, "_", hour, minute, millisecond, each
    // without leading zeros: Tessary_3152024_1430123.
    static std::string PictureFileName(const std::tm& pLocalTime, int pMillisecond);
    static std::string PictureFileNameNow();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    std::shared_ptr<Sprite> ScreenSizedPicture(const DrawingItem& pItem) const;
    Routine DeleteAfterAnimation();
    Routine ExportPicture();
    Routine Flash(float pTo);
    void SaveToGallery();
    void EndExport();
    void OnPrinted(IPrinter::Outcome pOutcome);
    void ShowPrintMessage(const std::string& pKey);
    Routine HidePrintMessage();
    std::vector<std::string> TutorialLines() const;

    bool printing = false;
};
