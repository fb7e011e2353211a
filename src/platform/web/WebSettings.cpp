/*
 * Collects the deployment settings the page holds and passes them to AppSettings, with the page's
 * origin as the fallback for both server keys.
 */
#include "platform/web/WebSettings.h"

#include <cstdlib>
#include <string>

#include "account/AppSettings.h"
#include "engine/Log.h"
#include "platform/web/WebCalls.h"

namespace {
// Copies the text and frees the page's buffer; null gives an empty string.
std::string Taken(char* pText) {
    std::string text = pText ? pText : "";
    std::free(pText);
    return text;
}
}  // namespace

void WebSettings::Apply() {
    AppSettings::DeploymentText given;
    given.text = Taken(tessary_settings_text());
    given.source = Taken(tessary_settings_source());
    const std::string origin = Taken(tessary_page_origin());
    if (!origin.empty()) given.fallbacks = {{"server_prod", origin}, {"server_staging", origin}};
    AppSettings::UseDeploymentText(std::move(given));
    Log::Info("Web: the account server is " + AppSettings::serverHost());
}
