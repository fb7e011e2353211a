#pragma once

#include "engine/Component.h"

class Object;

// The small sign beside the parent area's entry on the home screen: shown
// while the account's files have a problem a parent must hear of (drawings
// that could not be saved, a file kept aside). Tapping it leads into the
// parent area, where the problem is told in words.
class StorageNoticeSign : public Component {
public:
    Object* imgSign = nullptr;

    void Update() override;
};
