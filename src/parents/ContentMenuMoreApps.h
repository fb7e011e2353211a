#pragma once

#include "parents/AbstractWebPageContentMenu.h"

// The maker's catalogue of apps. Its address keeps the language of the
// moment the page was first created.
class ContentMenuMoreApps : public AbstractWebPageContentMenu {
public:
    void Awake() override;

protected:
    void OnBecameActive() override;
};
