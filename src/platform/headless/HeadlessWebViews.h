#pragma once

#include <memory>
#include <vector>

#include "engine/platform/IWebView.h"

class HeadlessWebView;

// Makes headless web views and keeps an eye on them for the tests.
class HeadlessWebViews : public IWebViews {
public:
    std::shared_ptr<IWebView> Attach() override;
    // The views made so far that are still alive, oldest first.
    std::vector<std::shared_ptr<HeadlessWebView>> Alive() const;
    int Made() const { return static_cast<int>(lstViews.size()); }

private:
    std::vector<std::weak_ptr<HeadlessWebView>> lstViews;
};
