#pragma once

#include "parents/AbstractContentMenu.h"

class PageContentMenuController;

// Base of the sub-pages: they slide in the shared container, which shows
// their title. A page being left stays active until the container's slide-out
// is nearly over.
class AbstractPageContentMenu : public AbstractContentMenu {
public:
    static constexpr float hideMargin = 0.03f;

    void SetVisibility(bool pIsShown) override;
    // The container on the page's grandparent, or none.
    PageContentMenuController* Container() const;

private:
    Routine DeactivateAfter(float pDelay);
};
