#pragma once

#include <string>

// The addresses of the parent pages, from the deployment settings (see
// AppSettings): "site_url" (the maker's web site, by default the server),
// "asset_url" (where the guide PDFs are, by default the site), "facebook_url",
// "twitter_url", "blog_url" (by default the site), "support_mail" and
// "store_id", "rate_url" (where a desktop or browser rates the app, by
// default the site). A link without a setting is empty and its button hidden.
class SiteLinks {
public:
    SiteLinks() = delete;

    static std::string Site();
    static std::string AssetHost();
    static std::string Facebook();
    static std::string Twitter();
    static std::string Blog();
    static std::string SupportMail();
    static std::string StoreId();

    // The site's privacy policy in French for "fr", else in English; pEmbed
    // gives the page made for the in-app view.
    static std::string PrivacyPolicy(const std::string& pLanguageCode, bool pEmbed);
    static std::string Catalogue(const std::string& pLanguageCode);
    static std::string Spot(bool pAndroid, const std::string& pAppName);
    // The store page on Android (or Amazon's), the site elsewhere.
    static std::string RateUs(bool pAmazon);
    static std::string RateUs(bool pAmazon, const std::string& pPlatform);
    static std::string RunningPlatform();
    static std::string Mail();
};
