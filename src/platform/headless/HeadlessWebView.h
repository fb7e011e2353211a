#pragma once

#include <optional>
#include <string>

#include "engine/platform/IWebView.h"

// A web view without a screen: it really fetches its address (a file, or
// HTTP on the loopback only) and reports the load from what happened, on the
// next Poll. Shown or hidden is only recorded.
class HeadlessWebView : public IWebView {
public:
    explicit HeadlessWebView(int pScreenHeight) : screenHeight(pScreenHeight) {}

    void SetUrl(const std::string& pUrl) override { url = pUrl; }
    const std::string& Url() const override { return url; }
    void SetShowSpinnerWhileLoading(bool pShow) override { spinner = pShow; }
    void SetBackgroundColor(const Color& pColor) override { background = pColor; }
    void Load() override;
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    bool IsShown() const override { return shown; }
    int ScreenHeight() const override { return screenHeight; }
    void Poll() override;

    // What the last load fetched, and the margins asked for when it was shown.
    const std::string& Body() const { return body; }
    Insets LastInsets() const { return insets; }
    bool Spinner() const { return spinner; }
    const Color& Background() const { return background; }

private:
    struct Outcome {
        bool success = false;
        std::string error;
    };
    Outcome Fetch();

    std::string url;
    std::string body;
    bool spinner = true;
    bool shown = false;
    Color background = Color::White();
    int screenHeight = 0;
    Insets insets;
    std::optional<Outcome> pending;
};
