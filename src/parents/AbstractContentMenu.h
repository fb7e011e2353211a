#pragma once

#include <string>

#include "engine/Component.h"

// Base of every page of the dashboard. titleCode is the translation key of
// the page's title and the suffix of its analytics screen name.
class AbstractContentMenu : public Component {
public:
    std::string titleCode;

    virtual void SetVisibility(bool pIsShown);
};
