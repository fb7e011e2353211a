#pragma once

#include <string>
#include <vector>

#include "engine/platform/IWebView.h"

// A web view in the page: a frame laid over the canvas below the margins the
// page asks for, placed again every Poll so that it follows the window. The
// app's own files (file:// addresses of the pack) show from the page's memory;
// other pages only from http and https.
class WebWebView : public IWebView {
public:
    WebWebView();
    ~WebWebView() override;
    WebWebView(const WebWebView&) = delete;
    WebWebView& operator=(const WebWebView&) = delete;

    void SetUrl(const std::string& pUrl) override { url = pUrl; }
    const std::string& Url() const override { return url; }
    void SetShowSpinnerWhileLoading(bool pShow) override { spinner = pShow; }
    void SetBackgroundColor(const Color& pColor) override { background = pColor; }
    void Load() override;
    void Show() override;
    void Hide() override;
    bool IsShown() const override { return shown; }
    int ScreenHeight() const override;
    void Poll() override;

private:
    static bool IsLoadable(const std::string& pUrl);
    void Place();
    void Deliver(const std::string& pEvent);

    int id = 0;
    std::string url;
    bool spinner = true;
    bool shown = false;
    Color background = Color::White();
    // Made here (a refused address) and delivered with the page's on the next Poll.
    std::vector<std::string> lstEvents;
};
