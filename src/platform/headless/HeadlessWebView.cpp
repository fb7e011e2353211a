/*
 * Loads a page in two steps. Load fetches at once, blocking the caller, and parks the outcome in
 * pending; the next Poll hands it to the callbacks. The fetched text stays in body until another
 * load clears it.
 */
#include "platform/headless/HeadlessWebView.h"

#include <curl/curl.h>

#include <fstream>
#include <sstream>

#include "engine/platform/HttpUrl.h"

namespace {
constexpr long kTimeoutSeconds = 5;

// Returning less than the size received would make curl abort the transfer.
size_t Append(char* pData, size_t pSize, size_t pCount, void* pBody) {
    static_cast<std::string*>(pBody)->append(pData, pSize * pCount);
    return pSize * pCount;
}
}  // namespace

void HeadlessWebView::Load() { pending = Fetch(); }

HeadlessWebView::Outcome HeadlessWebView::Fetch() {
    body.clear();
    const std::string filePrefix = "file://";
    // Searching backwards from position 0 matches only at the start, so this is a prefix test.
    if (url.rfind(filePrefix, 0) == 0) {
        std::ifstream in(url.substr(filePrefix.size()), std::ios::binary);
        if (!in) return {false, "cannot open " + url};
        std::ostringstream text;
        text << in.rdbuf();
        body = text.str();
        return {true, ""};
    }
    if (HttpUrl::Scheme(url) != "http" || !HttpUrl::IsLoopbackHost(HttpUrl::Host(url))) return {false, "refused: only files and HTTP on this machine load here: " + url};
    CURL* curl = curl_easy_init();
    if (!curl) return {false, "no HTTP client"};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) return {false, curl_easy_strerror(code)};
    // The body is already filled here, so Body() holds the error page's text after a 404.
    if (status >= 400) return {false, "HTTP " + std::to_string(status)};
    return {true, ""};
}

void HeadlessWebView::Poll() {
    if (!pending) return;
    const Outcome outcome = *pending;
    // Cleared before the callbacks run, so a Load made inside one stays pending for the next Poll.
    pending.reset();
    if (OnInsetsForScreenOrientation) insets = OnInsetsForScreenOrientation(screenHeight);
    if (OnLoadComplete) OnLoadComplete(outcome.success, outcome.error);
}
