/*
 * Composes the links from deployment settings, reading them anew at each call. Defaults chain: the
 * asset host falls back to the site, which falls back to the server. Paths are appended with their
 * own leading slash, so a configured host should not end in one.
 */
#include "parents/SiteLinks.h"

#include "account/AppSettings.h"
#include "engine/Strings.h"

std::string SiteLinks::Site() { return AppSettings::Deployment("site_url", AppSettings::serverHost()); }
std::string SiteLinks::AssetHost() { return AppSettings::Deployment("asset_url", Site()); }
std::string SiteLinks::Facebook() { return AppSettings::Deployment("facebook_url"); }
std::string SiteLinks::Twitter() { return AppSettings::Deployment("twitter_url"); }
std::string SiteLinks::Blog() { return AppSettings::Deployment("blog_url", Site()); }
std::string SiteLinks::SupportMail() { return AppSettings::Deployment("support_mail"); }
std::string SiteLinks::StoreId() { return AppSettings::Deployment("store_id", "org.tessary.app"); }

// Only the exact code counts, in either case: "FR" gives the French page, while "fr-CA" gives the
// English one.
std::string SiteLinks::PrivacyPolicy(const std::string& pLanguageCode, bool pEmbed) {
    const std::string language = Strings::ToLowerAscii(pLanguageCode) == "fr" ? "fr" : "en";
    return Site() + (pEmbed ? "/embed/" : "/") + language + "/privacy-policy/";
}

std::string SiteLinks::Catalogue(const std::string& pLanguageCode) { return Site() + "/embed/catalog/" + pLanguageCode + "/Pellavo"; }

// Built on the server host itself, so setting "site_url" does not move it.
std::string SiteLinks::Spot(bool pAndroid, const std::string& pAppName) {
    return AppSettings::serverHost() + (pAndroid ? "/embed/spot/en/android/" : "/embed/spot/en/ipad-hd/") + pAppName;
}

std::string SiteLinks::RateUs(bool pAmazon) {
    if (pAmazon) return AppSettings::Deployment("amazon_store_url", "https://www.amazon.com") + "/gp/mas/dl/android?p=" + StoreId();
    return "market://details?id=" + StoreId();
}

// Returns an empty text when no mailbox is set, not a "mailto:" without a recipient.
std::string SiteLinks::Mail() {
    const std::string mailbox = SupportMail();
    return mailbox.empty() ? std::string() : "mailto:" + mailbox + "?subject=Wobblon&body=";
}
