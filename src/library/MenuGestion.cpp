/*
 * Acts on one item of the home rows, held by a handle and looked up again at each use, because the
 * rows may be rebuilt at any time. Each action reads the item's record at that moment and turns
 * its grid string into a picture, a page or a share request. Deleting, exporting and the print
 * message run as routines on this component, while a print job reports back through a callback.
 * The export and its tween write inScreenCaptureAnimation and alpha, and Update draws the flash
 * from them. OnDisable puts the export's panels and flash back to rest when the screen is left
 * midway.
 */
#include "library/MenuGestion.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "account/GoogleAnalyticsSingleton.h"
#include "canvas/GridTextureRenderer.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "library/ControllerMenu.h"
#include "library/DrawingItem.h"
#include "library/DrawingPrintout.h"
#include "library/DrawingRecord.h"
#include "library/DrawingSharePanel.h"
#include "parents/MenuEquation.h"
#include "services/SoundManager.h"
#include "services/TranslatedText.h"
#include "services/TranslationManager.h"
#include "services/WiseSoundManager.h"
#include "tutorials/MenuTutorials.h"
#include "tutorials/TutorialDataLoading.h"
#include "ui/TriggerAnimator.h"

namespace {
// Names under which the routines can be found again: one to refuse a second export, the other to
// restart the message's timer.
constexpr const char* kExportRoutine = "ExportPicture";
constexpr const char* kPrintMessageRoutine = "HidePrintMessage";

// Null when no platform is installed or it has no printer; callers have to check.
IPrinter* Printer() {
    return PlatformServices::IsInstalled() ? PlatformServices::Current().printer.get() : nullptr;
}
}  // namespace

// One white pixel is enough for the flash: the image is stretched over the screen and Update sets
// its opacity.
void MenuGestion::Start() {
    whiteTexture = std::make_shared<Texture>(1, 1, true);
    whiteTexture->SetPixel(0, 0, Color::White());
    whiteTexture->Apply();
    if (imgFlash) imgFlash->sprite = Sprite::Create(whiteTexture);
}

void MenuGestion::Show() {
    GetObject().SetActive(true);
    GoogleAnalyticsSingleton::Instance().LogScreen("ManageDrawing");
    GoogleAnalyticsSingleton::Instance().LogEvent("ManageDrawing");
}

void MenuGestion::Hide() { GetObject().SetActive(false); }

// Also called by the home screen after each rebuild of its rows, with null when the drawing has no
// item there any more. The picture is cleared then.
void MenuGestion::SetCurrentDrawing(DrawingItem* pItem) {
    currentItem = ObjectHandle<DrawingItem>(pItem);
    // ScreenSizedPicture reads imgDrawing's rectangle without a check, so it may only be called
    // when the image is wired.
    if (imgDrawing) imgDrawing->sprite = pItem ? ScreenSizedPicture(*pItem) : nullptr;
}

// The home card's thumbnail is small: here the picture is drawn at the
// screen's own pixels, so that it is sharp on a dense screen.
std::shared_ptr<Sprite> MenuGestion::ScreenSizedPicture(const DrawingItem& pItem) const {
    // Rounded up, so the picture is never shorter than its place: 900.2 pixels ask for 901. Up to
    // the thumbnail's height the existing sprite will do. Above it the drawing is rendered anew,
    // at 2048 at most, so 3000 gives 2048. If rendering fails, the thumbnail is shown after all.
    const int height = static_cast<int>(std::ceil(RectLayout::ScreenRect(imgDrawing->GetObject()).height));
    if (height <= DrawingItem::THUMBNAIL_HEIGHT) return pItem.GetSprite();
    std::shared_ptr<Sprite> picture = GridTextureRenderer::GetSprite(DrawingRecord::GridStringOf(pItem.ChaineData()), std::min(height, EXPORT_HEIGHT));
    return picture ? picture : pItem.GetSprite();
}

void MenuGestion::EditDrawing() {
    DrawingItem* item = CurrentDrawing();
    if (!controllerMenu || !item) return;
    controllerMenu->StartEditingDrawing(*item);
    GoogleAnalyticsSingleton::Instance().LogEvent("EditDrawing");
}

// Further presses during the animation are ignored, or each would start a delete of its own.
void MenuGestion::DeleteDrawing() {
    if (IsRoutineRunning("DeleteAfterAnimation")) return;
    if (_animationController) _animationController->SetTrigger("DeleteButtonPressed");
    StartRoutine(DeleteAfterAnimation(), "DeleteAfterAnimation");
}

Routine MenuGestion::DeleteAfterAnimation() {
    co_await WaitForSeconds{deleteAnimationTime};
    // Looked up after the wait, not before: the rows may have been rebuilt meanwhile, and a
    // pointer taken earlier could be stale.
    if (DrawingItem* item = CurrentDrawing(); controllerMenu && item) controllerMenu->DeleteDrawing(*item);
    WiseSoundManager::Instance().PlaySound("UI_Trash");
    GoogleAnalyticsSingleton::Instance().LogEvent("DeleteDrawing");
}

void MenuGestion::ScreenCapture() {
    // One export at a time, also for a second call before the flash begins.
    if (inScreenCaptureAnimation || IsRoutineRunning(kExportRoutine)) return;
    GoogleAnalyticsSingleton::Instance().LogEvent("ScreenshotDrawing");
    // Blocks touches until EndExport, which is reached from the end of the routine and from
    // OnDisable.
    if (_rayBlocker) _rayBlocker->SetActive(true);
    StartRoutine(ExportPicture(), kExportRoutine);
}

// The marks light up one by one as paced progress, not as a measure of real work: with 3 marks the
// panel shows for 0.2 + 3 * 0.2 = 0.8 seconds before the picture is saved. The saving itself
// happens in one go between two frames.
Routine MenuGestion::ExportPicture() {
    if (panLoading) panLoading->SetActive(true);
    for (Object* mark : tabProgress) mark->SetActive(false);
    co_await WaitForSeconds{loadingStep};
    for (Object* mark : tabProgress) {
        co_await WaitForSeconds{loadingStep};
        mark->SetActive(true);
    }
    // Gives the last mark a frame to appear before the saving holds up the thread.
    co_await NextFrame{};
    SaveToGallery();
    co_await NextFrame{};
    if (panLoading) panLoading->SetActive(false);
    if (screenCaptureAudio) SoundManager::Instance().PlaySound(*screenCaptureAudio);
    // Set only now, because Update shows the flash image as long as this is true; until then the
    // running routine is what keeps a second export out.
    inScreenCaptureAnimation = true;
    alpha = 0.0f;
    alphaDest = flashAlpha;
    // Opacity goes from 0 to 0.85 in 0.15 seconds, then back to 0 in as much again.
    co_await Flash(alphaDest);
    alphaDest = 0.0f;
    co_await Flash(alphaDest);
    EndExport();
}

// The tween only writes alpha and is not awaited; the wait of equal length makes the caller pause
// until it is over. Each flash starts from the alpha the previous one left.
Routine MenuGestion::Flash(float pTo) {
    TweenOptions options;
    options.time = flashStepTime;
    options.easeType = EaseType::linear;
    options.onUpdate = [this](float pValue) { UpdateAnimation(pValue); };
    GetScene().Tweens().ValueTo(GetObject(), alpha, pTo, options);
    co_await WaitForSeconds{flashStepTime};
}

// A failure is logged and ends only this method: the export goes on to EndExport, so the touches
// are freed in any case.
void MenuGestion::SaveToGallery() {
    // The record is read now, so the record shown is the record exported.
    DrawingItem* item = CurrentDrawing();
    if (!item) {
        Log::Error("MenuGestion: no drawing to export");
        return;
    }
    // Rendered at the fixed export height, so the saved picture does not depend on the device's
    // screen.
    std::shared_ptr<Sprite> picture = GridTextureRenderer::GetSprite(DrawingRecord::GridStringOf(item->ChaineData()), EXPORT_HEIGHT);
    if (!picture || !picture->texture) {
        Log::Error("MenuGestion: the drawing could not be made into a picture");
        return;
    }
    if (!PlatformServices::IsInstalled() || !PlatformServices::Current().gallery) {
        Log::Error("MenuGestion: no photo gallery to save the picture in");
        return;
    }
    PlatformServices::Current().gallery->SavePicture(*picture->texture, PictureFileNameNow());
}

// Harmless when no export is running, which OnDisable relies on.
void MenuGestion::EndExport() {
    inScreenCaptureAnimation = false;
    if (_rayBlocker) _rayBlocker->SetActive(false);
}

void MenuGestion::ShareDrawing() {
    DrawingItem* item = CurrentDrawing();
    if (!sharePanel || !item) return;
    // The panel is given the grid string as text of its own, not the item, which may be rebuilt
    // while the panel is open.
    sharePanel->Open(std::string(DrawingRecord::GridStringOf(item->ChaineData())));
}

void MenuGestion::UpdateAnimation(float pValue) { alpha = pValue; }

void MenuGestion::Update() {
    // The printer is polled once a frame, and only while a job is under way.
    if (IPrinter* printer = Printer(); printing && printer) printer->Poll();
    if (!imgFlash) return;
    imgFlash->SetEnabled(inScreenCaptureAnimation);
    imgFlash->color = Color(1.0f, 1.0f, 1.0f, alpha);
}

void MenuGestion::Print() {
    if (printing) return;
    if (!menuEquation) {
        Log::Error("MenuGestion: no parents' gate to print behind");
        return;
    }
    // The gate may be passed after this menu is gone; the handle then gives null and nothing is
    // printed.
    const ObjectHandle<MenuGestion> self(this);
    menuEquation->Show([self] {
        if (MenuGestion* menu = self.Get()) menu->PrintDrawing();
    });
}

void MenuGestion::PrintDrawing() {
    // Checked again after the gate, since a job may have started while it was open.
    if (printing) return;
    const DrawingItem* item = CurrentDrawing();
    IPrinter* printer = Printer();
    // With a drawing but no printer the parent reads that there is none; without a drawing it
    // counts as a failed print, even if the printer is missing too.
    if (!item || !printer) {
        Log::Error(item ? "MenuGestion: no printing on this device" : "MenuGestion: no drawing to print");
        ShowPrintMessage(PrintMessageKey(item ? IPrinter::Outcome::NoPrinter : IPrinter::Outcome::Failed));
        return;
    }
    std::string error;
    const std::optional<GridString> grid = GridString::Read(DrawingRecord::GridStringOf(item->ChaineData()), error);
    if (!grid) {
        Log::Error("MenuGestion: the drawing cannot be printed: " + error);
        ShowPrintMessage(PrintMessageKey(IPrinter::Outcome::Failed));
        return;
    }
    // No match leaves this empty, and the document is then made with a null tutorial, from the
    // drawing alone.
    const std::optional<TutoData> tutorial = DrawingPrintout::TutorialOf(*grid, TutorialLines());
    const PrintDocument document = DrawingPrintout::Document(*grid, tutorial ? &*tutorial : nullptr, printer->Paper(),
                                                             TranslationManager::Instance().Translate("print_title"));
    GoogleAnalyticsSingleton::Instance().LogEvent(tutorial ? "PrintTutorialDrawing" : "PrintDrawing");
    // Set before the call: if the printer answered within it, setting the flag afterwards would
    // leave it true and block every later print.
    printing = true;
    const ObjectHandle<MenuGestion> self(this);
    printer->Print(document, [self](IPrinter::Outcome pOutcome) {
        if (MenuGestion* menu = self.Get()) menu->OnPrinted(pOutcome);
    });
}

// Missing components or a failed read give an empty list, so trouble with the tutorials never
// stops the print itself.
std::vector<std::string> MenuGestion::TutorialLines() const {
    const MenuTutorials* tutorials = controllerMenu ? controllerMenu->menuTutorials : nullptr;
    const TutorialDataLoading* loading = tutorials ? tutorials->GetObject().GetComponent<TutorialDataLoading>() : nullptr;
    if (!loading) return {};
    try {
        return loading->ReadData();
    } catch (const std::exception& pError) {
        Log::Warning(std::string("MenuGestion: no tutorials to print from: ") + pError.what());
        return {};
    }
}

// Frees the screen for another print whatever the outcome. An opened dialog has an empty key, so
// it is logged but shows no message.
void MenuGestion::OnPrinted(IPrinter::Outcome pOutcome) {
    printing = false;
    const std::string key = PrintMessageKey(pOutcome);
    Log::Info("MenuGestion: the print ended: " + (key.empty() ? std::string("left to the print dialog") : key));
    ShowPrintMessage(key);
}

std::string MenuGestion::PrintMessageKey(IPrinter::Outcome pOutcome) {
    switch (pOutcome) {
        case IPrinter::Outcome::Printed: return "print_done";
        case IPrinter::Outcome::Opened: return "";
        case IPrinter::Outcome::Cancelled: return "print_cancelled";
        case IPrinter::Outcome::NoPrinter: return "print_noPrinter";
        case IPrinter::Outcome::Failed: return "print_failed";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new outcome is not handled.
    return "print_failed";
}

void MenuGestion::ShowPrintMessage(const std::string& pKey) {
    // A parent who has left the screen has seen the dialog's end: the log keeps the rest.
    if (!lblPrintMessage || pKey.empty() || !GetObject().ActiveInHierarchy()) return;
    lblPrintMessage->GetObject().Parent()->SetActive(true);
    lblPrintMessage->textId = pKey;
    lblPrintMessage->Translate();
    // Without this the older timer would hide the new message early: one shown at 0 seconds and
    // another at 3 would both vanish at 5, and not at 8.
    StopRoutine(kPrintMessageRoutine);
    StartRoutine(HidePrintMessage(), kPrintMessageRoutine);
}

Routine MenuGestion::HidePrintMessage() {
    co_await WaitForSeconds{printMessageTime};
    if (lblPrintMessage) lblPrintMessage->GetObject().Parent()->SetActive(false);
}

// printing is left as it is: a job already sent goes on without the screen, and OnPrinted clears
// the flag when it ends.
void MenuGestion::OnDisable() {
    // Leaving the screen (the back key) ends a running export: nothing may
    // stay blocking the touches or covering the screen.
    if (panLoading) panLoading->SetActive(false);
    EndExport();
    alpha = 0.0f;
    // Switched off at once, not left to a later Update.
    if (imgFlash) imgFlash->SetEnabled(false);
    if (lblPrintMessage) lblPrintMessage->GetObject().Parent()->SetActive(false);
    if (sharePanel) sharePanel->Close();
}

std::string MenuGestion::PictureFileName(const std::tm& pLocalTime, int pMillisecond) {
    // std::tm counts months from 0 and years from 1900: tm_mon 2, tm_mday 15 and tm_year 124 give
    // 3152024.
    return "Tessary_" + std::to_string(pLocalTime.tm_mon + 1) + std::to_string(pLocalTime.tm_mday) +
           std::to_string(pLocalTime.tm_year + 1900) + "_" + std::to_string(pLocalTime.tm_hour) +
           std::to_string(pLocalTime.tm_min) + std::to_string(pMillisecond);
}

std::string MenuGestion::PictureFileNameNow() {
    // The picture's name is a calendar stamp, not a timing: the wall clock.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // time_t holds whole seconds here, so the milliseconds are taken from the same instant: a
    // count ending in 5678 leaves 678.
    const int millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    // Writes into the local struct, not into the static one that localtime shares between threads.
    localtime_r(&seconds, &local);
    return PictureFileName(local, millisecond);
}
