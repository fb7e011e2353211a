#pragma once

#include "tutorials/AbstractListItem.h"

// The free row's button: opens the new-drawing screen.
class NewDrawingButton : public AbstractListItem {
public:
    void OnClick() override;
};
