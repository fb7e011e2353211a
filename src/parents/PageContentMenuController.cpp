/*
 * Hands the shared container's title key and slide-out time through to its label and slide, giving
 * an empty key or zero seconds when they are not set.
 */
#include "parents/PageContentMenuController.h"

#include "services/TranslatedText.h"
#include "ui/UISlide.h"

std::string PageContentMenuController::Title() const { return lblTitle ? lblTitle->textId : std::string(); }

void PageContentMenuController::SetTitle(const std::string& pTitleCode) {
    if (!lblTitle) return;
    lblTitle->textId = pTitleCode;
    lblTitle->Translate();
}

float PageContentMenuController::DelayHide() const { return uiSlide ? uiSlide->animationDurationOut : 0.0f; }
