#pragma once

#include <optional>
#include <string>

namespace httplib {
class Server;
}

class AuthService;
struct ServerConfig;

// The pages the parent area opens (privacy policy, catalogue, promoted-app
// spot), the password-reset pages and, when a folder is given, the browser
// app. Page files come from the pages folder; no path of a request reaches the
// file system except through the fixed names below and httplib's checked
// mount points.
class PageRoutes {
public:
    PageRoutes(const ServerConfig& pConfig, std::string pLinkOrigin, AuthService& pAuth);

    void Route(httplib::Server& pServer) const;

    // Base64 to bytes; empty on bad input.
    static std::string FromBase64(const std::string& pText);

private:
    std::optional<std::string> ReadPage(const std::string& pName) const;
    std::string SpotJson() const;

    std::string pagesFolder;
    std::string webRoot;
    std::string spotUrl;
    std::string linkOrigin;
    AuthService& auth;
};
