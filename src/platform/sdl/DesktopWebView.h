#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "engine/platform/IWebView.h"

struct SDL_Window;

// A web view in a borderless GTK window laid over the app's SDL window, below
// the margins the page asks for; it follows the SDL window every Poll. Made
// without a window (no GTK on this display), every load reports a failure.
class DesktopWebView : public IWebView {
public:
    explicit DesktopWebView(SDL_Window* pFollowed);
    ~DesktopWebView() override;
    DesktopWebView(const DesktopWebView&) = delete;
    DesktopWebView& operator=(const DesktopWebView&) = delete;

    void SetUrl(const std::string& pUrl) override { url = pUrl; }
    const std::string& Url() const override { return url; }
    void SetShowSpinnerWhileLoading(bool pShow) override { spinner = pShow; }
    void SetBackgroundColor(const Color& pColor) override;
    void Load() override;
    void Show() override;
    void Hide() override;
    bool IsShown() const override { return shown; }
    int ScreenHeight() const override;
    void Poll() override;

private:
    struct Event {
        enum class Kind { Loaded, Message, Close } kind = Kind::Loaded;
        bool success = false;
        std::string text;
    };

    void MakeWindow();
    void StayAboveFollowed();
    void Place();
    void Deliver(const Event& pEvent);

    static void OnLoadChanged(WebKitWebView* pView, WebKitLoadEvent pEvent, gpointer pSelf);
    static gboolean OnLoadFailed(WebKitWebView* pView, WebKitLoadEvent pEvent, gchar* pUri, GError* pError, gpointer pSelf);
    static void OnClose(WebKitWebView* pView, gpointer pSelf);
    static void OnScriptMessage(WebKitUserContentManager* pManager, WebKitJavascriptResult* pResult, gpointer pSelf);
    static gboolean OnDecidePolicy(WebKitWebView* pView, WebKitPolicyDecision* pDecision, WebKitPolicyDecisionType pType, gpointer pSelf);

    SDL_Window* followed = nullptr;
    GtkWidget* gtkWindow = nullptr;
    WebKitWebView* view = nullptr;
    std::string url;
    bool spinner = true;
    bool shown = false;
    bool loadFailed = false;
    GdkRectangle placed{0, 0, 0, 0};
    std::vector<Event> lstEvents;
};
