#pragma once

#include "parents/AbstractWebPageContentMenu.h"

// The privacy policy of the maker's web site, in French or in English.
class ContentMenuPrivacyPolicy : public AbstractWebPageContentMenu {
protected:
    void OnBecameActive() override;
    void BeforeShow() override;
};
