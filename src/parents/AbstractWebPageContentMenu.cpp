/*
 * Ties the life of a web view to the visibility of its page. Showing starts a delayed routine that
 * attaches the view, wires its callbacks and loads the address; Update then polls the view, and
 * the load result either shows it or turns on the error line. Hiding stops the routine and drops
 * the view. A null webView means that no view is open, and the callbacks check for this.
 */
#include "parents/AbstractWebPageContentMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/RectLayout.h"
#include "parents/PageContentMenuController.h"

namespace {
const std::string kRoutineName = "ShowRoutine";
}

void AbstractWebPageContentMenu::SetVisibility(bool pIsShown) {
    // Runs ahead of everything else because a page may fill url here, and url is tested further
    // down.
    if (pIsShown) BeforeShow();
    AbstractPageContentMenu::SetVisibility(pIsShown);
    if (pIsShown) {
        OnBecameActive();
        if (!isWebViewLocked && !url.empty()) StartRoutine(ShowRoutine(), kRoutineName);
        return;
    }
    if (imgLoading) imgLoading->SetActive(false);
    if (lblLoadError) lblLoadError->SetActive(false);
    // Stopped before the view is closed: a routine still in its 1.25 second wait would otherwise
    // attach a view to a hidden page.
    StopRoutine(kRoutineName);
    CloseWebView();
}

Routine AbstractWebPageContentMenu::ShowRoutine() {
    if (imgLoading) imgLoading->SetActive(true);
    if (lblLoadError) lblLoadError->SetActive(false);
    co_await WaitForSeconds{showDelay};
    // A view that is still open is reused, so its callbacks are wired once and only the address is
    // loaded again.
    if (!webView) {
        PlatformServices& services = PlatformServices::Current();
        if (!services.webViews) {
            Log::Warning("Web page: this platform has no web view");
            ShowLoadFailure();
            co_return;
        }
        webView = services.webViews->Attach();
        Subscribe(*webView);
    }
    webView->SetUrl(ResolveAssetAddress(isLocalFile ? assetPrefix + url : url));
    webView->SetShowSpinnerWhileLoading(false);
    webView->SetBackgroundColor(Color(1, 0, 0, 0));
    webView->Load();
}

std::string AbstractWebPageContentMenu::ResolveAssetAddress(const std::string& pAddress) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // An address with the prefix becomes a file address if the document is found; otherwise it is
    // returned unchanged.
    if (pAddress.rfind(assetPrefix, 0) != 0) return pAddress;
    const std::string name = pAddress.substr(assetPrefix.size());
    const auto file = PlatformServices::Current().resources->DocumentPath(name);
    if (!file) Log::Warning("Web page: no document \"" + name + "\" among the app's files");
    return file ? "file://" + file->lexically_normal().string() : pAddress;
}

void AbstractWebPageContentMenu::Subscribe(IWebView& pView) {
    IWebView* view = &pView;
    pView.OnMessageReceived = [](const std::string& pMessage) {
        Log::Info("Received a message from native");
        Log::Info(pMessage);
    };
    pView.OnLoadComplete = [this](bool pSuccess, const std::string& pError) { OnLoadComplete(pSuccess, pError); };
    pView.OnShouldClose = [this, view] {
        // Only the current view may close the page's view; a request from an earlier one is
        // refused. The captured pointer is compared and does not own the view, so the callback
        // cannot keep its own view alive.
        if (webView.get() != view) return false;
        webView.reset();
        return true;
    };
    pView.OnEvalJavaScriptFinished = [](const std::string& pResult) { Log::Info("js result: " + pResult); };
    pView.OnInsetsForScreenOrientation = [this](int pScreenHeight) {
        IWebView::Insets insets;
        insets.top = static_cast<int>(static_cast<float>(pScreenHeight) * topInsetShare);
        // On a small dense screen the title bar is taller than its share: the page starts under it.
        const PageContentMenuController* container = Container();
        if (container && container->panTitleBar) {
            // The larger value wins: on a screen 1000 high the share gives 145, so a title bar of
            // 180 moves the page down to 180.
            insets.top = std::max(insets.top, static_cast<int>(RectLayout::ScreenRect(*container->panTitleBar).height));
        }
        return insets;
    };
}

void AbstractWebPageContentMenu::OnLoadComplete(bool pSuccess, const std::string& pError) {
    // OnShouldClose drops the view without clearing its callbacks, so a result can still arrive
    // when no view is left.
    if (!webView) return;
    if (pSuccess) {
        webView->Show();
        if (imgLoading) imgLoading->SetActive(false);
    } else if (pError.find("-999") != std::string::npos) {
        webView->Show();
    } else {
        Log::Info("Something wrong in webview loading: " + pError);
        ShowLoadFailure();
    }
}

void AbstractWebPageContentMenu::ShowLoadFailure() {
    if (imgLoading) imgLoading->SetActive(false);
    if (lblLoadError) lblLoadError->SetActive(true);
}

void AbstractWebPageContentMenu::CloseWebView() {
    if (!webView) return;
    webView->Hide();
    // These callbacks belong to the view and some capture this page. They are cleared before the
    // reset because another owner, such as the copy held in Update, can outlive it.
    webView->OnMessageReceived = nullptr;
    webView->OnLoadComplete = nullptr;
    webView->OnShouldClose = nullptr;
    webView->OnEvalJavaScriptFinished = nullptr;
    webView->OnInsetsForScreenOrientation = nullptr;
    webView.reset();
}

void AbstractWebPageContentMenu::Update() {
    // A handler may drop the view: keep it alive through the call.
    if (const std::shared_ptr<IWebView> view = webView) view->Poll();
    if (imgLoading && imgLoading->ActiveInHierarchy()) imgLoading->localRotation += Time::deltaTime * loadingTurnSpeed;
}
