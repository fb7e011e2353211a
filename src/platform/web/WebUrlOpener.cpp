/*
 * Opens an address through the page if UrlPolicy allows it; true means the page answered with a
 * non-zero result.
 */
#include "platform/web/WebUrlOpener.h"

#include "engine/Log.h"
#include "engine/platform/UrlPolicy.h"
#include "platform/web/WebCalls.h"

bool WebUrlOpener::OpenUrl(const std::string& pUrl) {
    if (!UrlPolicy::IsAllowed(pUrl)) {
        Log::Warning("UrlOpener: refused to open \"" + pUrl + "\" (only http, https, mailto and market links)");
        return false;
    }
    return tessary_open_url(pUrl.c_str()) != 0;
}
