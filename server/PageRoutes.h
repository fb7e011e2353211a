#pragma once

#include <optional>
#include <string>

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "StaticFiles.h"

class AuthService;
class HttpRouter;
struct ServerConfig;

// The pages the parent area opens (privacy policy, catalogue, promoted-app
// spot), the password-reset pages and, when a folder is given, the browser
// app with its settings file (tessary.conf: this server's public origin and
// the API key it accepts, unless the folder holds a file of that name). Page
// files come from the pages folder; no path of a request reaches the file
// system except through the fixed names below and the checked folders of
// StaticFiles.
class PageRoutes {
public:
    PageRoutes(const ServerConfig& pConfig, std::string pLinkOrigin, AuthService& pAuth);

    void Route(HttpRouter& pRouter) const;
    // A file of the pages' static folder or of the browser app; none when the
    // path names none.
    std::optional<HttpResponse> ServeFile(const HttpRequest& pRequest) const;

    // Base64 to bytes; empty on bad input.
    static std::string FromBase64(const std::string& pText);

private:
    std::optional<std::string> ReadPage(const std::string& pName) const;
    std::string SpotJson() const;
    // The key a browser app gets is visible to whoever loads the page, as any
    // app key is: nothing else secret goes in here.
    std::string AppSettingsText() const;

    std::string pagesFolder;
    std::string webRoot;
    StaticFiles staticFiles;
    StaticFiles appFiles;
    std::string spotUrl;
    std::string linkOrigin;
    std::string publicUrl;
    std::string apiKey;
    AuthService& auth;
};
