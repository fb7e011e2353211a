/*
 * Answers requests for pages, most of them from files under pagesFolder. Route registers handlers
 * that capture this, so the object must live as long as the router may call them. Pages are read
 * anew for each request, so an edited file shows without a restart. ServeFile handles plain files,
 * by path instead of by route.
 */
#include "PageRoutes.h"

#include <sodium.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "AuthService.h"
#include "HttpRouter.h"
#include "ServerConfig.h"
#include "account/messages/BoundedJson.h"

namespace {

// The privacy policy and the catalogue exist in these languages; others get English.
std::string PageLanguage(const std::string& pCode) {
    // The result is one of two fixed names and not the request's own text, as it becomes part of a
    // file path: "FR" gives "fr", "de" gives "en".
    std::string code = pCode;
    for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code == "fr" ? "fr" : "en";
}

HttpResponse NotFound() {
    HttpResponse response;
    response.status = 404;
    return response;
}

void SetPageHeaders(HttpResponse& pResponse) {
    pResponse.Set("X-Content-Type-Options", "nosniff");
    // The reset page's address holds the code: no other site may learn it.
    pResponse.Set("Referrer-Policy", "no-referrer");
    pResponse.Set("Content-Security-Policy",
                         "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
                         "script-src 'self' 'unsafe-inline'; form-action 'self'");
}

}  // namespace

PageRoutes::PageRoutes(const ServerConfig& pConfig, std::string pLinkOrigin, AuthService& pAuth)
    : pagesFolder(pConfig.pagesFolder),
      webRoot(pConfig.webRoot),
      staticFiles(pConfig.pagesFolder + "/static"),
      appFiles(pConfig.webRoot),
      spotUrl(pConfig.spotUrl),
      linkOrigin(std::move(pLinkOrigin)),
      publicUrl(pConfig.publicUrl),
      apiKey(pConfig.apiKey),
      auth(pAuth) {}

std::string PageRoutes::FromBase64(const std::string& pText) {
    // Decoding yields fewer bytes than characters, so the input's length is room enough: w6k=
    // holds 2 bytes. Blanks and line breaks are skipped; malformed input gives an empty string,
    // just as empty input does.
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
    // pName is joined as it is, so callers pass fixed names or ones built with PageLanguage. An
    // empty file gives an empty text, one that does not open gives none.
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
    // A missing file, broken JSON and a missing game object all end as an empty string, which the
    // route answers with 404.
    if (spot.is_discarded() || !spot.is_object() || !spot.contains("game") || !spot["game"].is_object()) return "";
    auto& game = spot["game"];
    for (const char* key : {"image", "url"}) {
        // contains comes first because operator[] would add a missing key as null. "/a.png" gets
        // linkOrigin in front; a value without a leading slash stays.
        if (game.contains(key) && game[key].is_string() && game[key].get<std::string>().rfind("/", 0) == 0) {
            game[key] = linkOrigin + game[key].get<std::string>();
        }
    }
    // Set after the loop, so spotUrl is used as given, whether or not the file has a url.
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

void PageRoutes::Route(HttpRouter& pRouter) const {
    // Both helpers return a handler to register. It captures the names by value, because the
    // helper's parameters are gone when a request comes.
    const auto page = [this](std::string pName, std::string pType) {
        return [this, pName, pType](const HttpRequest&) {
            const auto text = ReadPage(pName);
            if (!text) return NotFound();
            HttpResponse response;
            SetPageHeaders(response);
            response.SetContent(*text, pType);
            return response;
        };
    };
    const auto byLanguage = [this](std::string pFolder) {
        return [this, pFolder](const HttpRequest& pRequest) {
            const auto text = ReadPage(pFolder + "/" + PageLanguage(pRequest.matches.at(0)) + ".html");
            if (!text) return NotFound();
            HttpResponse response;
            SetPageHeaders(response);
            response.SetContent(*text, "text/html; charset=utf-8");
            return response;
        };
    };
    // The optional parts of both patterns are non-capturing, so the two letters are the only
    // capture. What follows the language in a catalogue address does not change the page.
    pRouter.Add("GET", R"(/(?:embed/)?([A-Za-z]{2})/privacy-policy/?)", "/privacy-policy", byLanguage("privacy-policy"));
    pRouter.Add("GET", R"(/embed/catalog/([A-Za-z]{2})(?:/[A-Za-z0-9_-]*)?/?)", "/embed/catalog", byLanguage("catalog"));
    // The parts of this address are matched but not read: each such address gets the same spot.
    pRouter.Add("GET", R"(/embed/spot/[A-Za-z]{2}/[A-Za-z0-9_-]+/[A-Za-z0-9_-]+/?)", "/embed/spot",
                [this](const HttpRequest&) {
                    const std::string json = SpotJson();
                    if (json.empty()) return NotFound();
                    HttpResponse response;
                    response.SetContent(json, "application/json");
                    return response;
                });
    pRouter.Add("GET", "/reset/", "/reset", page("reset/index.html", "text/html; charset=utf-8"));
    pRouter.Add("POST", "/reset/", "/reset", [this](const HttpRequest& pRequest) {
        using Outcome = AuthService::ResetOutcome;
        // The outcome picks the page and the status separately, so a new one has to be added to
        // both. Expired gives expired.html with 400; TooManyTries and Busy share busy.html but
        // answer 429 and 503.
        const auto outcome = auth.ResetPassword(pRequest.Param("code"), pRequest.Param("password"), pRequest.remoteAddress);
        const char* name = outcome == Outcome::Done          ? "reset/done.html"
                           : outcome == Outcome::BadPassword ? "reset/short.html"
                           : outcome == Outcome::Expired     ? "reset/expired.html"
                                                             : "reset/busy.html";
        HttpResponse response;
        response.status = outcome == Outcome::Done           ? 200
                          : outcome == Outcome::TooManyTries ? 429
                          : outcome == Outcome::Busy         ? 503
                                                             : 400;
        if (response.status == 429 || response.status == 503) response.Set("Retry-After", "60");
        SetPageHeaders(response);
        // The reset has been tried by now, so a missing page leaves the body empty rather than
        // changing the status.
        response.SetContent(ReadPage(name).value_or(""), "text/html; charset=utf-8");
        return response;
    });
    if (!webRoot.empty()) {
        // A tessary.conf in the app's folder wins over the one made here.
        pRouter.Add("GET", "/tessary.conf", "/tessary.conf", [this](const HttpRequest& pRequest) {
            if (auto file = appFiles.Serve(pRequest, "/tessary.conf")) return std::move(*file);
            HttpResponse response;
            response.Set("Cache-Control", "no-cache");
            response.Set("X-Content-Type-Options", "nosniff");
            response.SetContent(AppSettingsText(), "text/plain; charset=utf-8");
            return response;
        });
    } else {
        pRouter.Add("GET", "/", "/", page("index.html", "text/html; charset=utf-8"));
    }
}

std::optional<HttpResponse> PageRoutes::ServeFile(const HttpRequest& pRequest) const {
    const std::string prefix = "/static/";
    // The slash stays on the path: "/static/a.css" becomes "/a.css", as substr starts at 7. A miss
    // in this folder is not tried in the web root.
    if (pRequest.path.rfind(prefix, 0) == 0) return staticFiles.Serve(pRequest, pRequest.path.substr(prefix.size() - 1));
    if (!webRoot.empty()) return appFiles.Serve(pRequest, pRequest.path);
    return std::nullopt;
}
