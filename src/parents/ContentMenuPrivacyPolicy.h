#pragma once

#include "parents/AbstractSpecificWebContentMenu.h"

// The privacy policy of the maker's web site, in French or in English.
class ContentMenuPrivacyPolicy : public AbstractSpecificWebContentMenu {
protected:
    void OnBecameActive() override;
    void BeforeShow() override;
};
