#pragma once

#include "tutorials/AbstractListItem.h"

// The tutorial row's button: opens the tutorial selection.
class NewTutoButton : public AbstractListItem {
public:
    void OnClick() override;
};
