#include "PageRoutes.h"

#include <httplib.h>
#include <sodium.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "AuthService.h"
#include "ServerConfig.h"
#include "account/messages/BoundedJson.h"

namespace {

// The privacy policy and the catalogue exist in these languages; others get English.
std::string PageLanguage(const std::string& pCode) {
    std::string code = pCode;
    for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code == "fr" ? "fr" : "en";
}

void SetPageHeaders(httplib::Response& pResponse) {
    pResponse.set_header("X-Content-Type-Options", "nosniff");
    // The reset page's address holds the code: no other site may learn it.
    pResponse.set_header("Referrer-Policy", "no-referrer");
    pResponse.set_header("Content-Security-Policy",
                         "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
                         "script-src 'self' 'unsafe-inline'; form-action 'self'");
}

}  // namespace

PageRoutes::PageRoutes(const ServerConfig& pConfig, std::string pLinkOrigin, AuthService& pAuth)
    : pagesFolder(pConfig.pagesFolder),
      webRoot(pConfig.webRoot),
      spotUrl(pConfig.spotUrl),
      linkOrigin(std::move(pLinkOrigin)),
      publicUrl(pConfig.publicUrl),
      apiKey(pConfig.apiKey),
      auth(pAuth) {}

std::string PageRoutes::FromBase64(const std::string& pText) {
    std::string bytes(pText.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), pText.data(), pText.size(),
                          " \r\n", &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return "";
    }
    bytes.resize(length);
    return bytes;
}

std::optional<std::string> PageRoutes::ReadPage(const std::string& pName) const {
    std::ifstream in(pagesFolder + "/" + pName, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The spot names its picture and link relative to this server; the app needs
// whole addresses.
std::string PageRoutes::SpotJson() const {
    auto spot = BoundedJson::Parse<nlohmann::ordered_json>(ReadPage("spot/spot.json").value_or("{}"));
    if (spot.is_discarded() || !spot.is_object() || !spot.contains("game") || !spot["game"].is_object()) return "";
    auto& game = spot["game"];
    for (const char* key : {"image", "url"}) {
        if (game.contains(key) && game[key].is_string() && game[key].get<std::string>().rfind("/", 0) == 0) {
            game[key] = linkOrigin + game[key].get<std::string>();
        }
    }
    if (!spotUrl.empty()) game["url"] = spotUrl;
    return spot.dump(2);
}

// Without --public-url the origin is left out: the app then talks to the
// origin its page came from, which is this server under whatever name the
// tablet used (the listening address may be 0.0.0.0).
std::string PageRoutes::AppSettingsText() const {
    std::string text = "# The browser app's settings, from tessary-server.\n";
    if (!publicUrl.empty()) text += "server_prod=" + publicUrl + "\nserver_staging=" + publicUrl + "\n";
    text += "api_key=" + apiKey + "\n";
    return text;
}

void PageRoutes::Route(httplib::Server& pServer) const {
    const auto page = [this](std::string pName, std::string pType) {
        return [this, pName, pType](const httplib::Request&, httplib::Response& pResponse) {
            const auto text = ReadPage(pName);
            if (!text) {
                pResponse.status = 404;
                return;
            }
            SetPageHeaders(pResponse);
            pResponse.set_content(*text, pType);
        };
    };
    const auto byLanguage = [this](std::string pFolder) {
        return [this, pFolder](const httplib::Request& pRequest, httplib::Response& pResponse) {
            const auto text = ReadPage(pFolder + "/" + PageLanguage(pRequest.matches[1]) + ".html");
            if (!text) {
                pResponse.status = 404;
                return;
            }
            SetPageHeaders(pResponse);
            pResponse.set_content(*text, "text/html; charset=utf-8");
        };
    };
    pServer.Get(R"(/(?:embed/)?([A-Za-z]{2})/privacy-policy/?)", byLanguage("privacy-policy"));
    pServer.Get(R"(/embed/catalog/([A-Za-z]{2})(?:/[A-Za-z0-9_-]*)?/?)", byLanguage("catalog"));
    pServer.Get(R"(/embed/spot/[A-Za-z]{2}/[A-Za-z0-9_-]+/[A-Za-z0-9_-]+/?)",
                [this](const httplib::Request&, httplib::Response& pResponse) {
                    const std::string json = SpotJson();
                    if (json.empty()) {
                        pResponse.status = 404;
                        return;
                    }
                    pResponse.set_content(json, "application/json");
                });
    pServer.Get("/reset/", page("reset/index.html", "text/html; charset=utf-8"));
    pServer.Post("/reset/", [this](const httplib::Request& pRequest, httplib::Response& pResponse) {
        using Outcome = AuthService::ResetOutcome;
        const auto outcome = auth.ResetPassword(pRequest.get_param_value("code"), pRequest.get_param_value("password"),
                                                pRequest.remote_addr);
        const char* name = outcome == Outcome::Done          ? "reset/done.html"
                           : outcome == Outcome::BadPassword ? "reset/short.html"
                           : outcome == Outcome::Expired     ? "reset/expired.html"
                                                             : "reset/busy.html";
        pResponse.status = outcome == Outcome::Done           ? 200
                           : outcome == Outcome::TooManyTries ? 429
                           : outcome == Outcome::Busy         ? 503
                                                              : 400;
        if (pResponse.status == 429 || pResponse.status == 503) pResponse.set_header("Retry-After", "60");
        SetPageHeaders(pResponse);
        pResponse.set_content(ReadPage(name).value_or(""), "text/html; charset=utf-8");
    });
    pServer.set_mount_point("/static", pagesFolder + "/static");
    if (!webRoot.empty()) {
        // Files of the mount point come first: a tessary.conf in the folder wins.
        pServer.Get("/tessary.conf", [this](const httplib::Request&, httplib::Response& pResponse) {
            pResponse.set_header("Cache-Control", "no-cache");
            pResponse.set_header("X-Content-Type-Options", "nosniff");
            pResponse.set_content(AppSettingsText(), "text/plain; charset=utf-8");
        });
        pServer.set_mount_point("/", webRoot);
    } else {
        pServer.Get("/", page("index.html", "text/html; charset=utf-8"));
    }
}
