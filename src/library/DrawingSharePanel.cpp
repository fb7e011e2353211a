/*
 * Takes one drawing from the gate to a link that is handed out. Open asks the gate, MakeLink gives
 * the JPEG to the service, LinkMade receives the answer and HandOut passes the link on. Show sets
 * the stage together with what is visible, and Close resets both. Update has to keep running
 * meanwhile, because it steps the service.
 */
#include "library/DrawingSharePanel.h"

#include "account/GoogleAnalyticsSingleton.h"
#include "canvas/GridTextureRenderer.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Label.h"
#include "parents/MenuEquation.h"
#include "services/TranslatedText.h"
#include "services/TranslationManager.h"

using Failure = ShareLinkService::Failure;

void DrawingSharePanel::Open(const std::string& pGridString) {
    if (stage != Stage::Closed) return;
    gridString = pGridString;
    if (!menuEquation) {
        Log::Error("DrawingSharePanel: no gate to ask before sharing");
        return;
    }
    // The stage stays Closed until the gate calls back, so the check at the top takes effect from
    // MakeLink on.
    menuEquation->Show([this] { MakeLink(); });
}

void DrawingSharePanel::MakeLink() {
    GoogleAnalyticsSingleton::Instance().LogEvent("ShareDrawing");
    link.reset();
    Show(Stage::Making, "share_making");
    std::vector<std::uint8_t> jpeg;
    if (PlatformServices::IsInstalled() && PlatformServices::Current().share) {
        std::shared_ptr<Sprite> picture = GridTextureRenderer::GetSprite(gridString, SHARE_HEIGHT);
        if (picture && picture->texture) jpeg = PlatformServices::Current().share->EncodeJpeg(*picture->texture);
    }
    // Empty covers each way to fail: no platform services, no share sheet, no picture, or an
    // encoder that returned nothing.
    if (jpeg.empty()) {
        Log::Error("DrawingSharePanel: the drawing could not be made into a JPEG");
        Show(Stage::Failed, "share_failed");
        return;
    }
    service.Create(jpeg, [this](Failure pFailure, const std::optional<ShareLinkService::Link>& pLink) {
        LinkMade(pFailure, pLink);
    });
}

void DrawingSharePanel::LinkMade(Failure pFailure, const std::optional<ShareLinkService::Link>& pLink) {
    if (pFailure != Failure::None || !pLink) {
        // An answer with neither a failure nor a link ends here too; MessageOf turns it into
        // "share_failed" by its default.
        Show(Stage::Failed, MessageOf(pFailure));
        return;
    }
    link = pLink->url;
    HandOut();
}

void DrawingSharePanel::HandOut() {
    if (!link) return;
    IShareSheet* sheet = PlatformServices::IsInstalled() ? PlatformServices::Current().share.get() : nullptr;
    const auto outcome = sheet ? sheet->ShareLink(*link, TranslationManager::Instance().Translate("share_title"))
                               : IShareSheet::Outcome::Failed;
    // Done is set even when the handing out failed: the link exists, stays readable and can be
    // handed out again.
    Show(Stage::Done, outcome == IShareSheet::Outcome::Shared   ? "share_ready"
                      : outcome == IShareSheet::Outcome::Copied ? "share_copied"
                                                                : "share_copyFailed");
}

void DrawingSharePanel::ShareAgain() {
    if (stage == Stage::Done) HandOut();
}

std::string DrawingSharePanel::MessageOf(Failure pFailure) {
    switch (pFailure) {
    case Failure::NotLoggedIn: return "share_notLoggedIn";
    case Failure::Offline: return "share_offline";
    case Failure::TooLarge: return "share_tooLarge";
    case Failure::Quota: return "share_quota";
    case Failure::TooManyToday: return "share_tooMany";
    default: return "share_failed";
    }
}

void DrawingSharePanel::Show(Stage pStage, const std::string& pMessageKey) {
    stage = pStage;
    messageKey = pMessageKey;
    if (panShare) panShare->SetActive(true);
    if (lblMessage) {
        lblMessage->textId = pMessageKey;
        lblMessage->Translate();
    }
    // Blank until LinkMade has stored a link; MakeLink clears the old one before it calls Show.
    if (lblLink) lblLink->text = link.value_or("");
    if (imgWaiting) imgWaiting->SetActive(pStage == Stage::Making);
    if (btnShareAgain) btnShareAgain->SetActive(pStage == Stage::Done);
    if (btnClose) btnClose->localPosition.x = pStage == Stage::Done ? closeButtonOffset : 0.0f;
}

void DrawingSharePanel::Close() {
    service.Cancel();
    // ShareAgain does nothing in this stage, and the next Open is let through.
    stage = Stage::Closed;
    link.reset();
    if (panShare) panShare->SetActive(false);
}

void DrawingSharePanel::Update() {
    service.Step(Time::deltaTime);
    // Scaled by the frame's time to turn evenly at any frame rate: a frame of 0.02 s turns it by
    // 3.6.
    if (imgWaiting && imgWaiting->ActiveInHierarchy()) imgWaiting->localRotation -= waitingTurnSpeed * Time::deltaTime;
}

// Disabling the component cancels a link still being made and forgets a finished one.
void DrawingSharePanel::OnDisable() { Close(); }
