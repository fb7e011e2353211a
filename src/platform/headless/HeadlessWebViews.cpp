/*
 * Keeps only weak references, so whoever holds the shared pointer from Attach decides how long a
 * view lives; Made still counts the views that are gone.
 */
#include "platform/headless/HeadlessWebViews.h"

#include "engine/Time.h"
#include "platform/headless/HeadlessWebView.h"

std::shared_ptr<IWebView> HeadlessWebViews::Attach() {
    auto view = std::make_shared<HeadlessWebView>(Screen::height);
    lstViews.push_back(view);
    return view;
}

std::vector<std::shared_ptr<HeadlessWebView>> HeadlessWebViews::Alive() const {
    std::vector<std::shared_ptr<HeadlessWebView>> alive;
    for (const auto& view : lstViews) {
        if (auto locked = view.lock()) alive.push_back(locked);
    }
    return alive;
}
