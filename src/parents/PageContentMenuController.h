#pragma once

#include <string>

#include "engine/Component.h"

class Object;
class ScrollWhenShort;
class TranslatedText;
class UISlide;

// The container the sub-pages share: it slides in and out and carries the
// title bar. It sits above every sub-page's object, whose body scrolls where
// the screen is too short for it.
class PageContentMenuController : public Component {
public:
    UISlide* uiSlide = nullptr;
    TranslatedText* lblTitle = nullptr;
    Object* panTitleBar = nullptr;
    ScrollWhenShort* bodyScroll = nullptr;

    std::string Title() const;
    // Stores the key and translates it at once.
    void SetTitle(const std::string& pTitleCode);
    // The slide-out duration, in seconds.
    float DelayHide() const;
};
