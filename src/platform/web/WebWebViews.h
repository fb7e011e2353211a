#pragma once

#include <memory>

#include "engine/platform/IWebView.h"

// Makes the browser's web views, each a frame over the canvas.
class WebWebViews : public IWebViews {
public:
    std::shared_ptr<IWebView> Attach() override;
};
