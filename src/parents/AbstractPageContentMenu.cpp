/*
 * Shows or hides a sub-page together with the container two levels up. Showing activates the page
 * at once, while hiding slides the container out and lets a named routine deactivate the page
 * later. A new call cancels that pending routine first.
 */
#include "parents/AbstractPageContentMenu.h"

#include <algorithm>

#include "engine/Object.h"
#include "parents/PageContentMenuController.h"
#include "ui/ScrollWhenShort.h"
#include "ui/UISlide.h"

PageContentMenuController* AbstractPageContentMenu::Container() const {
    const Object* parent = GetObject().Parent();
    return parent ? parent->GetComponentInParent<PageContentMenuController>() : nullptr;
}

void AbstractPageContentMenu::SetVisibility(bool pIsShown) {
    PageContentMenuController* container = Container();
    // Shown again before the hiding ended: it stays.
    StopRoutine("DeactivateAfter");
    if (pIsShown) {
        GetObject().SetActive(true);
        // A page shown starts at its top.
        if (container && container->bodyScroll) container->bodyScroll->ScrollToTop();
    } else if (GetObject().ActiveInHierarchy()) {
        // With a DelayHide of 0.5 the page is switched off after 0.47 seconds; a delay shorter
        // than the margin is raised to zero, as is a page without a container.
        const float delay = container ? container->DelayHide() - hideMargin : 0.0f;
        StartRoutine(DeactivateAfter(std::max(0.0f, delay)), "DeactivateAfter");
    } else {
        GetObject().SetActive(false);
    }
    if (!container) return;
    if (container->uiSlide) {
        if (pIsShown) container->uiSlide->SlideIn(false);
        else container->uiSlide->SlideOut(false);
    }
    container->SetTitle(titleCode);
}

Routine AbstractPageContentMenu::DeactivateAfter(float pDelay) {
    co_await WaitForSeconds{pDelay};
    GetObject().SetActive(false);
}
