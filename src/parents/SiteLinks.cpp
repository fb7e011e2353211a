/*
 * Builds the parent pages' addresses from deployment settings and fixed paths, afresh on each
 * call. The fallbacks chain: without an asset address the site is used, and without a site address
 * the server host.
 */
#include "parents/SiteLinks.h"

#include "account/AppSettings.h"
#include "engine/Strings.h"
#include "engine/platform/PlatformServices.h"

std::string SiteLinks::Site() { return AppSettings::Deployment("site_url", AppSettings::serverHost()); }
std::string SiteLinks::AssetHost() { return AppSettings::Deployment("asset_url", Site()); }
std::string SiteLinks::Facebook() { return AppSettings::Deployment("facebook_url"); }
std::string SiteLinks::Twitter() { return AppSettings::Deployment("twitter_url"); }
std::string SiteLinks::Blog() { return AppSettings::Deployment("blog_url", Site()); }
std::string SiteLinks::SupportMail() { return AppSettings::Deployment("support_mail"); }
std::string SiteLinks::StoreId() { return AppSettings::Deployment("store_id", "org.tessary.app"); }

std::string SiteLinks::PrivacyPolicy(const std::string& pLanguageCode, bool pEmbed) {
    // Case is ignored and other languages fall back to English: "FR" leads to /fr/privacy-policy/,
    // "de" to /en/privacy-policy/.
    const std::string language = Strings::ToLowerAscii(pLanguageCode) == "fr" ? "fr" : "en";
    return Site() + (pEmbed ? "/embed/" : "/") + language + "/privacy-policy/";
}

std::string SiteLinks::Catalogue(const std::string& pLanguageCode) { return Site() + "/embed/catalog/" + pLanguageCode + "/Pellavo"; }

std::string SiteLinks::Spot(bool pAndroid, const std::string& pAppName) {
    // Asks the server host itself, so a separate "site_url" does not move this request.
    return AppSettings::serverHost() + (pAndroid ? "/embed/spot/en/android/" : "/embed/spot/en/ipad-hd/") + pAppName;
}

std::string SiteLinks::RateUs(bool pAmazon) { return RateUs(pAmazon, RunningPlatform()); }

std::string SiteLinks::RateUs(bool pAmazon, const std::string& pPlatform) {
    // Amazon is decided first, so pPlatform has no say when pAmazon is true.
    if (pAmazon) return AppSettings::Deployment("amazon_store_url", "https://www.amazon.com") + "/gp/mas/dl/android?p=" + StoreId();
    // Only a phone's store app handles market:// links; elsewhere the site's own page takes the rating.
    if (pPlatform == "android") return "market://details?id=" + StoreId();
    return AppSettings::Deployment("rate_url", Site());
}

// Lower case lets RateUs compare with "android"; without a device the empty result sends the
// rating to the site.
std::string SiteLinks::RunningPlatform() {
    if (!PlatformServices::IsInstalled() || !PlatformServices::Current().device) return "";
    return Strings::ToLowerAscii(PlatformServices::Current().device->Platform());
}

std::string SiteLinks::Mail() {
    const std::string mailbox = SupportMail();
    // Without a mailbox the whole link is empty, not a bare "mailto:", so a caller can test it for
    // emptiness.
    return mailbox.empty() ? std::string() : "mailto:" + mailbox + "?subject=Wobblon&body=";
}
