/*
 * Shields the sub-pages from missing widgets: without a label the title is empty, and without a
 * slider the hide delay is zero.
 */
#include "parents/SpecificContentMenuController.h"

#include "services/TranslatedText.h"
#include "ui/UISlide.h"

std::string SpecificContentMenuController::Title() const { return lblTitle ? lblTitle->textId : std::string(); }

void SpecificContentMenuController::SetTitle(const std::string& pTitleCode) {
    if (!lblTitle) return;
    lblTitle->textId = pTitleCode;
    lblTitle->Translate();
}

float SpecificContentMenuController::DelayHide() const { return uiSlide ? uiSlide->animationDurationOut : 0.0f; }
