#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Color.h"

// A web view shown over the app's window. The pages attach one, subscribe to
// its notifications, give it an address and load; the platform calls the
// handlers from Poll(), on the main thread.
class IWebView {
public:
    struct Insets {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
    };

    std::function<void(bool pSuccess, const std::string& pError)> OnLoadComplete;
    std::function<void(const std::string& pMessage)> OnMessageReceived;
    // Answers whether the view may close.
    std::function<bool()> OnShouldClose;
    std::function<void(const std::string& pResult)> OnEvalJavaScriptFinished;
    // The margins of the view for the screen height the view measures.
    std::function<Insets(int pScreenHeight)> OnInsetsForScreenOrientation;

    virtual ~IWebView() = default;

    virtual void SetUrl(const std::string& pUrl) = 0;
    virtual const std::string& Url() const = 0;
    virtual void SetShowSpinnerWhileLoading(bool pShow) = 0;
    virtual void SetBackgroundColor(const Color& pColor) = 0;
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    // The screen height as the view measures it, in pixels.
    virtual int ScreenHeight() const = 0;
    // Delivers what happened since the last call to the handlers.
    virtual void Poll() = 0;
};

// Makes web views; one per page that shows a web body.
class IWebViews {
public:
    virtual ~IWebViews() = default;
    virtual std::shared_ptr<IWebView> Attach() = 0;
};
