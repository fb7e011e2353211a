#pragma once

#include <memory>
#include <string>

#include "engine/platform/IWebView.h"
#include "parents/AbstractPageContentMenu.h"

class Object;

// A sub-page whose body is a web view. Showing it waits 1.25 seconds with the
// loading image turning, then opens the web view on url; hiding it closes the
// view. The view leaves the top 14.5 % of the screen to the title bar. A page
// that cannot load stops the loading image and says so on lblLoadError.
class AbstractWebPageContentMenu : public AbstractPageContentMenu {
public:
    static constexpr float showDelay = 1.25f;
    static constexpr float topInsetShare = 0.145f;
    static constexpr float loadingTurnSpeed = 180.0f;
    // The prefix of files of the app's asset folder.
    static inline const std::string assetPrefix = "file:///android_asset/";

    Object* imgLoading = nullptr;
    Object* lblLoadError = nullptr;
    std::string url;
    bool isWebViewLocked = false;
    bool isLocalFile = false;
    std::shared_ptr<IWebView> webView;

    void SetVisibility(bool pIsShown) override;
    void Update() override;

    // The address the view loads: the asset prefix stands for the app's asset
    // folder on this device.
    static std::string ResolveAssetAddress(const std::string& pAddress);

protected:
    // Before the shared show steps (pages fill url here).
    virtual void BeforeShow() {}
    virtual void OnBecameActive() {}

private:
    Routine ShowRoutine();
    void Subscribe(IWebView& pView);
    void CloseWebView();
    void OnLoadComplete(bool pSuccess, const std::string& pError);
    void ShowLoadFailure();
};
