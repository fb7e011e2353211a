/*
 * Runs a WebKit view in its own GTK window and keeps that window over the SDL one. WebKit's
 * signals arrive while Poll pumps GTK; the static handlers only queue events, and Poll then moves
 * the window and delivers the queue to the owner's callbacks. Link clicks are the exception: they
 * are decided on the spot, inside the signal. Without a followed window no GTK object is made, and
 * the methods check for that.
 */
#include "platform/sdl/DesktopWebView.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/UrlPolicy.h"

namespace {
// Enough to drain a frame's worth of GTK work without ever waiting for more.
constexpr int kMostIterationsPerPoll = 64;
// The name pages post to: window.webkit.messageHandlers.tessary.postMessage(...).
constexpr const char* kMessageChannel = "tessary";

// Passing FALSE makes each iteration return at once, and the loop ends when nothing was
// dispatched. Work beyond the limit waits for the next Poll.
void PumpGtk() {
    for (int i = 0; i < kMostIterationsPerPoll && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

// Gives the message, then the error's domain and code in brackets, since a code means something
// only within its domain.
std::string Describe(const GError* pError) {
    return std::string(pError->message) + " (" + g_quark_to_string(pError->domain) + " " + std::to_string(pError->code) + ")";
}
}  // namespace

DesktopWebView::DesktopWebView(SDL_Window* pFollowed) : followed(pFollowed) {
    if (followed) MakeWindow();
}

DesktopWebView::~DesktopWebView() {
    if (!gtkWindow) return;
    // The handlers hold a plain pointer to this object, so they go before the window is destroyed;
    // otherwise a late signal could reach a dead object.
    g_signal_handlers_disconnect_by_data(view, this);
    // The script message handler hangs on the content manager, a separate object that the line
    // above does not cover.
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view), this);
    gtk_widget_destroy(gtkWindow);
    // Nothing may pump GTK once the page is gone: take the window off the screen now.
    PumpGtk();
    gdk_display_flush(gdk_display_get_default());
}

void DesktopWebView::MakeWindow() {
    gtkWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(gtkWindow), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(gtkWindow), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(gtkWindow), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(gtkWindow), GDK_WINDOW_TYPE_HINT_UTILITY);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
    webkit_user_content_manager_register_script_message_handler(content, kMessageChannel);
    // The view holds its own reference by now, so the manager stays alive for the connection below
    // and ends with the view.
    g_object_unref(content);
    // The part after the colons has to match kMessageChannel, or messages from the page go
    // unheard.
    g_signal_connect(content, "script-message-received::tessary", G_CALLBACK(&DesktopWebView::OnScriptMessage), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(&DesktopWebView::OnLoadChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(&DesktopWebView::OnLoadFailed), this);
    g_signal_connect(view, "close", G_CALLBACK(&DesktopWebView::OnClose), this);
    g_signal_connect(view, "decide-policy", G_CALLBACK(&DesktopWebView::OnDecidePolicy), this);
    gtk_container_add(GTK_CONTAINER(gtkWindow), GTK_WIDGET(view));
    // Creates the underlying GdkWindow without showing it; StayAboveFollowed needs one to attach.
    gtk_widget_realize(gtkWindow);
    StayAboveFollowed();
}

// A window manager keeps a transient window above the one it belongs to.
void DesktopWebView::StayAboveFollowed() {
    SDL_SysWMinfo info;
    // SDL refuses the query unless the caller has filled in the version it was built with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(followed, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // Wraps SDL's X11 window so that GDK can name it as the parent. The wrapper is only needed for
    // the call below, and its reference is dropped after it.
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), info.info.x11.window);
    if (!foreign) return;
    gdk_window_set_transient_for(gtk_widget_get_window(gtkWindow), foreign);
    g_object_unref(foreign);
}

void DesktopWebView::SetBackgroundColor(const Color& pColor) {
    if (!view) return;
    // A see-through window needs a compositor the desktop may not have: see-through shows white.
    const bool opaque = pColor.a >= 1.0f;
    // An alpha of 0.5 gives plain white, whatever the colour was; an alpha of 1 keeps red, green
    // and blue.
    const GdkRGBA color{opaque ? pColor.r : 1.0, opaque ? pColor.g : 1.0, opaque ? pColor.b : 1.0, 1.0};
    webkit_web_view_set_background_color(view, &color);
}

void DesktopWebView::Load() {
    if (!view) {
        Log::Warning("Web view: cannot show " + url + " on this display");
        // Queued like a real failure, so the owner hears of it in the next Poll and not from
        // inside Load.
        lstEvents.push_back({Event::Kind::Loaded, false, "no web view on this display"});
        return;
    }
    webkit_web_view_load_uri(view, url.c_str());
}

void DesktopWebView::Show() {
    // Set first, because Place does nothing while it is false. It also records the request when
    // there is no window.
    shown = true;
    if (!gtkWindow) return;
    Place();
    gtk_widget_show_all(gtkWindow);
}

void DesktopWebView::Hide() {
    shown = false;
    if (gtkWindow) gtk_widget_hide(gtkWindow);
}

// Zero when no window is followed.
int DesktopWebView::ScreenHeight() const {
    int width = 0;
    int height = 0;
    if (followed) SDL_GetWindowSize(followed, &width, &height);
    return height;
}

// Below the margins, in the SDL window's place on the screen; out of sight while it is.
void DesktopWebView::Place() {
    // A GTK window exists only when a window is followed, so this check also covers the uses of
    // followed below.
    if (!gtkWindow || !shown) return;
    const Uint32 flags = SDL_GetWindowFlags(followed);
    const bool visible = !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
    if (visible != static_cast<bool>(gtk_widget_get_visible(gtkWindow))) gtk_widget_set_visible(gtkWindow, visible);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(followed, &x, &y);
    SDL_GetWindowSize(followed, &width, &height);
    const Insets insets = OnInsetsForScreenOrientation ? OnInsetsForScreenOrientation(height) : Insets{};
    // A window at 100,50 of 800 by 600 with a top margin of 40 and no others gives 100,90 and 800
    // by 560. Margins larger than the window still leave one pixel, since GTK takes no size below
    // 1.
    const GdkRectangle wanted{x + insets.left, y + insets.top, std::max(1, width - insets.left - insets.right),
                              std::max(1, height - insets.top - insets.bottom)};
    // Poll comes here each time, so the window manager is asked only when something changed.
    if (wanted.x == placed.x && wanted.y == placed.y && wanted.width == placed.width && wanted.height == placed.height) return;
    placed = wanted;
    gtk_window_move(GTK_WINDOW(gtkWindow), wanted.x, wanted.y);
    gtk_window_resize(GTK_WINDOW(gtkWindow), wanted.width, wanted.height);
}

void DesktopWebView::Poll() {
    // Pumping comes first, so that events raised now are delivered in this same Poll.
    if (gtkWindow) PumpGtk();
    Place();
    // A handler may close or replace the view: deliver from a copy.
    const std::vector<Event> events = std::exchange(lstEvents, {});
    // The queue was emptied above, so what a handler adds, such as a failed Load, waits for the
    // next Poll.
    for (const Event& event : events) Deliver(event);
}

void DesktopWebView::Deliver(const Event& pEvent) {
    switch (pEvent.kind) {
    case Event::Kind::Loaded:
        if (OnLoadComplete) OnLoadComplete(pEvent.success, pEvent.text);
        break;
    case Event::Kind::Message:
        if (OnMessageReceived) OnMessageReceived(pEvent.text);
        break;
    case Event::Kind::Close:
        // The page's wish to close is granted only by a handler that answers true; with no handler
        // the view stays up.
        if (OnShouldClose && OnShouldClose()) Hide();
        break;
    }
}

void DesktopWebView::OnLoadChanged(WebKitWebView*, WebKitLoadEvent pEvent, gpointer pSelf) {
    auto* self = static_cast<DesktopWebView*>(pSelf);
    if (pEvent == WEBKIT_LOAD_STARTED) self->loadFailed = false;
    // WebKit reports a load as finished after a failure too. The flag keeps that from following
    // the failure as a success, and the next start clears it.
    if (pEvent == WEBKIT_LOAD_FINISHED && !self->loadFailed) self->lstEvents.push_back({Event::Kind::Loaded, true, ""});
}

gboolean DesktopWebView::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* pUri, GError* pError, gpointer pSelf) {
    auto* self = static_cast<DesktopWebView*>(pSelf);
    self->loadFailed = true;
    self->lstEvents.push_back({Event::Kind::Loaded, false, Describe(pError) + ": " + (pUri ? pUri : "")});
    // Handled: WebKit's own error page would load after it and read as a success.
    return TRUE;
}

void DesktopWebView::OnClose(WebKitWebView*, gpointer pSelf) { static_cast<DesktopWebView*>(pSelf)->lstEvents.push_back({Event::Kind::Close, false, ""}); }

void DesktopWebView::OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* pResult, gpointer pSelf) {
    JSCValue* value = webkit_javascript_result_get_js_value(pResult);
    // The value belongs to the result and is not released here; the text is a new string and must
    // be freed.
    gchar* text = jsc_value_to_string(value);
    static_cast<DesktopWebView*>(pSelf)->lstEvents.push_back({Event::Kind::Message, true, text ? text : ""});
    g_free(text);
}

// Links the parent follows leave for the system browser; the app's own files stay here.
gboolean DesktopWebView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* pDecision, WebKitPolicyDecisionType pType, gpointer) {
    // FALSE leaves the decision to WebKit. Response decisions have to leave here, because they are
    // not the navigation type cast to below.
    if (pType != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && pType != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(pDecision));
    const bool followedLink = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    // Loads the app starts itself and script redirects pass through; a request for a new window is
    // handled even without a click.
    if (!followedLink && pType != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
    const gchar* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = target ? target : "";
    if (address.rfind("file://", 0) == 0 && pType == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    // The view stays on its page whether or not the address can be opened elsewhere; TRUE at the
    // end tells WebKit that the decision is made.
    webkit_policy_decision_ignore(pDecision);
    if (UrlPolicy::IsAllowed(address) && PlatformServices::IsInstalled() && PlatformServices::Current().urlOpener) {
        PlatformServices::Current().urlOpener->OpenUrl(address);
    } else {
        Log::Warning("Web view: a link to " + address + " was not followed");
    }
    return TRUE;
}
