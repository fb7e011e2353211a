/*
 * Makes a new, separate web view for each Attach call.
 */
#include "platform/web/WebWebViews.h"

#include "platform/web/WebWebView.h"

std::shared_ptr<IWebView> WebWebViews::Attach() { return std::make_shared<WebWebView>(); }
