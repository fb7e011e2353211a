#pragma once

#include <optional>
#include <string>

#include "HttpRequest.h"
#include "HttpResponse.h"

// The files of one folder, served with their type and caching: a strong ETag
// (304 when the client has it), Last-Modified, "no-cache" for what names the
// other files (index.html, sw.js, tessary.conf and every file without a
// content hash in its name), a year for a name that carries one, and the
// gzip or brotli sibling (file.gz, file.br) to a client that takes it. A
// path never leaves the folder: "..", hidden names and links out are refused.
class StaticFiles {
public:
    explicit StaticFiles(std::string pRoot);

    // The answer for pRelative ("/app.js"), none when it names no file here.
    std::optional<HttpResponse> Serve(const HttpRequest& pRequest, const std::string& pRelative) const;

    static std::string ContentType(const std::string& pName);
    // A name like app.3fa9c21b.wasm or app-3fa9c21b04.js: at least 8 hex digits
    // between dots or after a dash, before the extension.
    static bool HasContentHash(const std::string& pName);

private:
    std::optional<std::string> Resolve(const std::string& pRelative) const;

    std::string root;
};
