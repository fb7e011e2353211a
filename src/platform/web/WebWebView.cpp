/*
 * Drives one web view in the page, known there by its id from construction to destruction. Load,
 * Show, Hide and Place pass the state to the page; news comes back as texts, which Poll gathers
 * and Deliver turns into callbacks. A refused address takes the same path, so its failure arrives
 * on the next Poll and not inside Load.
 */
#include "platform/web/WebWebView.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/UrlPolicy.h"
#include "platform/web/WebMediaCalls.h"

namespace {
// The page's events: a kind letter, then its text.
constexpr char kLoaded = 'L';
constexpr char kFailed = 'F';
constexpr char kMessage = 'M';
constexpr char kLink = 'U';
constexpr char kClose = 'C';

// Clamps, then rounds to the nearest byte: 0.5 gives 127.5, plus 0.5 makes 128.
int Byte(float pChannel) { return static_cast<int>(std::clamp(pChannel, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

WebWebView::WebWebView() : id(tessary_view_make()) {}

WebWebView::~WebWebView() { tessary_view_close(id); }

// A javascript: or data: address would run in the app's own page: only web pages and the app's files.
bool WebWebView::IsLoadable(const std::string& pUrl) {
    // Control characters are refused. The cast keeps bytes from 128 up from counting as negative,
    // and so as below 0x20, where char is signed.
    if (pUrl.rfind("file:///", 0) == 0) return std::none_of(pUrl.begin(), pUrl.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    // UrlPolicy also lets mail and market links through, which a view cannot show, so the scheme
    // is checked again.
    return UrlPolicy::IsAllowed(pUrl) && (pUrl.rfind("http://", 0) == 0 || pUrl.rfind("https://", 0) == 0);
}

void WebWebView::Load() {
    if (!IsLoadable(url)) {
        Log::Warning("Web view: refused to load \"" + url + "\" (only http, https and the app's files)");
        lstEvents.push_back(std::string(1, kFailed) + "refused address: " + url);
        return;
    }
    tessary_view_load(id, url.c_str(), spinner ? 1 : 0, Byte(background.r), Byte(background.g), Byte(background.b), Byte(background.a));
}

void WebWebView::Show() {
    shown = true;
    Place();
    tessary_view_show(id, 1);
}

void WebWebView::Hide() {
    shown = false;
    tessary_view_show(id, 0);
}

int WebWebView::ScreenHeight() const { return tessary_view_screen_height(); }

void WebWebView::Place() {
    const Insets insets = OnInsetsForScreenOrientation ? OnInsetsForScreenOrientation(ScreenHeight()) : Insets{};
    tessary_view_place(id, insets.left, insets.top, insets.right, insets.bottom);
}

void WebWebView::Poll() {
    Place();
    while (char* event = tessary_view_event(id)) {
        lstEvents.emplace_back(event);
        std::free(event);
    }
    // A handler may close or replace the view: deliver from a copy.
    const std::vector<std::string> events = std::exchange(lstEvents, {});
    // Events that a handler adds meanwhile, say by loading a refused address, wait in lstEvents
    // for the next Poll.
    for (const std::string& event : events) Deliver(event);
}

void WebWebView::Deliver(const std::string& pEvent) {
    if (pEvent.empty()) return;
    // An event of a single letter is valid and leaves an empty text.
    const std::string text = pEvent.substr(1);
    switch (pEvent[0]) {
    case kLoaded:
        if (OnLoadComplete) OnLoadComplete(true, "");
        break;
    case kFailed:
        if (OnLoadComplete) OnLoadComplete(false, text);
        break;
    case kMessage:
        if (OnMessageReceived) OnMessageReceived(text);
        break;
    case kLink:
        // The opener keeps to the safe schemes and says so when it refuses.
        if (PlatformServices::Current().urlOpener) PlatformServices::Current().urlOpener->OpenUrl(text);
        break;
    case kClose:
        // Without a handler, or when it answers false, the view stays open. Closing only hides it;
        // the page's view lives until the destructor.
        if (OnShouldClose && OnShouldClose()) Hide();
        break;
    default:
        Log::Warning("Web view: an unknown event from the page: " + pEvent);
    }
}
