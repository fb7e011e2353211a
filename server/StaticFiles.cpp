/*
 * Turns a request path into a static file answer. Resolve maps the path to a real file under the
 * root, FactsOf reads its size and times, and Serve then picks a brotli or gzip sibling, sets the
 * caching headers and answers 304 or the bytes. The headers come from the plain file even when a
 * sibling's bytes are sent, so type, date and cache rule stay those of the requested name. No file
 * contents are kept between calls, and the result is none when no readable file is found.
 */
#include "StaticFiles.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "account/Gzip.h"

namespace fs = std::filesystem;

namespace {

// Whole seconds serve the Last-Modified header and the comparison with siblings; the nanoseconds
// serve the tag, so that two writes within one second can be told apart.
struct FileFacts {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::time_t modified = 0;
};

std::optional<FileFacts> FactsOf(const std::string& pPath) {
    struct stat facts {};
    if (::stat(pPath.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
    return FileFacts{pPath, static_cast<std::uint64_t>(facts.st_size),
                     static_cast<std::int64_t>(facts.st_mtim.tv_sec) * 1000000000 + facts.st_mtim.tv_nsec,
                     facts.st_mtim.tv_sec};
}

std::optional<std::string> ReadFile(const std::string& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string HttpDate(std::time_t pTime) {
    std::tm utc{};
    gmtime_r(&pTime, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

// Size and modification time: they change whenever the bytes do.
std::string EntityTag(const FileFacts& pFile, const std::string& pCoding) {
    // 4096 bytes modified one second after the epoch, sent as brotli, give "1000-3b9aca00-br",
    // quotes included.
    char text[64];
    std::snprintf(text, sizeof text, "\"%llx-%llx%s%s\"", static_cast<unsigned long long>(pFile.size),
                  static_cast<unsigned long long>(pFile.modifiedNanoseconds), pCoding.empty() ? "" : "-",
                  pCoding.c_str());
    return text;
}

// If-None-Match compares weakly: W/"tag" matches "tag" as well, and so does
// the tag of the same bytes gzipped on the way out.
bool Matches(const std::string& pIfNoneMatch, const std::string& pTag) {
    // The closing quote is cut off and put back: "1000-3b9aca00" becomes "1000-3b9aca00-gzip".
    // Since tags carry both quotes, the search finds whole tags in a list, not the beginnings of
    // longer ones.
    const std::string gzipped = pTag.substr(0, pTag.size() - 1) + "-gzip\"";
    return pIfNoneMatch.find('*') != std::string::npos || pIfNoneMatch.find(pTag) != std::string::npos ||
           pIfNoneMatch.find(gzipped) != std::string::npos;
}

std::string CacheControl(const std::string& pName) {
    if (pName == "index.html" || pName == "sw.js" || pName == "tessary.conf") return "no-cache";
    // 31536000 seconds are 365 days. This holds only while new content gets a new name, as clients
    // need not ask again before then.
    if (StaticFiles::HasContentHash(pName)) return "public, max-age=31536000, immutable";
    return "no-cache";
}

}  // namespace

StaticFiles::StaticFiles(std::string pRoot) : root(std::move(pRoot)) {}

std::string StaticFiles::ContentType(const std::string& pName) {
    static const std::map<std::string, std::string> types = {
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json"},
        {"webmanifest", "application/manifest+json"},
        {"wasm", "application/wasm"},
        {"data", "application/octet-stream"},
        {"sf2", "application/octet-stream"},
        {"conf", "text/plain; charset=utf-8"},
        {"txt", "text/plain; charset=utf-8"},
        {"xml", "application/xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"svg", "image/svg+xml"},
        {"ico", "image/x-icon"},
        {"woff2", "font/woff2"},
        {"woff", "font/woff"},
        {"ttf", "font/ttf"},
        {"otf", "font/otf"},
        {"mp3", "audio/mpeg"},
        {"ogg", "audio/ogg"},
        {"wav", "audio/wav"},
        {"mp4", "video/mp4"},
        {"webm", "video/webm"},
        {"pdf", "application/pdf"},
    };
    // The last dot counts, and case does not: "a.min.JS" is looked up as "js", and "name." as an
    // empty extension, which is not in the table.
    const auto dot = pName.rfind('.');
    if (dot == std::string::npos) return "application/octet-stream";
    std::string extension = pName.substr(dot + 1);
    for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto found = types.find(extension);
    return found == types.end() ? "application/octet-stream" : found->second;
}

bool StaticFiles::HasContentHash(const std::string& pName) {
    // The whole name must match: in app.3fa9c21b.wasm, "app" precedes the separator and 3fa9c21b
    // has the 8 digits. Plain decimal digits count as well, so photo-12345678.png gets the long
    // cache time.
    static const std::regex hashed(R"(.+[.-][0-9a-fA-F]{8,}\.[A-Za-z0-9]+)");
    return std::regex_match(pName, hashed);
}

// Checks the spelling of the path first, then where it really leads on disk. An empty path or "/"
// leaves relative empty and so ends at the root's index.html.
std::optional<std::string> StaticFiles::Resolve(const std::string& pRelative) const {
    if (root.empty()) return std::nullopt;
    std::string relative;
    std::istringstream segments(pRelative);
    std::string segment;
    while (std::getline(segments, segment, '/')) {
        if (segment.empty()) continue;
        // "..", "." and hidden names never name a file to serve; neither does a backslash.
        if (segment.front() == '.' || segment.find('\\') != std::string::npos) return std::nullopt;
        relative += "/" + segment;
    }
    std::error_code error;
    // Both sides are made canonical, so a root that is itself a link still compares as a prefix.
    const fs::path base = fs::canonical(root, error);
    if (error) return std::nullopt;
    fs::path path = base.string() + relative;
    if (fs::is_directory(path, error)) path /= "index.html";
    const fs::path real = fs::canonical(path, error);
    if (error) return std::nullopt;
    // A link that leads out of the folder is no file of it.
    const std::string inside = real.string();
    // The added slash keeps /srv/app-old from passing as part of /srv/app.
    if (inside.rfind(base.string() + "/", 0) != 0) return std::nullopt;
    return inside;
}

std::optional<HttpResponse> StaticFiles::Serve(const HttpRequest& pRequest, const std::string& pRelative) const {
    const auto path = Resolve(pRelative);
    if (!path) return std::nullopt;
    const auto file = FactsOf(*path);
    if (!file) return std::nullopt;
    const std::string name = fs::path(*path).filename().string();
    const std::string type = ContentType(name);

    // A precompressed sibling, when the client takes it and it is not older than the file.
    FileFacts chosen = *file;
    std::string coding;
    // Brotli is tried first and wins when both siblings would do.
    for (const char* candidate : {"br", "gzip"}) {
        if (!pRequest.Accepts(candidate)) continue;
        const auto sibling = FactsOf(*path + (std::string(candidate) == "br" ? ".br" : ".gz"));
        if (sibling && sibling->modified >= file->modified) {
            chosen = *sibling;
            coding = candidate;
            break;
        }
    }
    HttpResponse response;
    response.route = "static";
    const std::string tag = EntityTag(*file, coding);
    response.Set("ETag", tag);
    response.Set("Last-Modified", HttpDate(file->modified));
    response.Set("Cache-Control", CacheControl(name));
    response.Set("X-Content-Type-Options", "nosniff");
    // Set even when plain bytes go out, since a shared cache must not give one client's coding to
    // a client that takes another.
    if (Gzip::Worthwhile(type) || !coding.empty() || FactsOf(*path + ".gz") || FactsOf(*path + ".br")) {
        response.Set("Vary", "Accept-Encoding");
    }
    const std::string ifNoneMatch = pRequest.Header("if-none-match");
    if (!ifNoneMatch.empty() && Matches(ifNoneMatch, tag)) {
        // A 304 carries the headers set so far, and the file's bytes are not read.
        response.status = 304;
        return response;
    }
    auto bytes = ReadFile(chosen.path);
    if (!bytes) return std::nullopt;
    if (!coding.empty()) response.Set("Content-Encoding", coding);
    response.SetContent(std::move(*bytes), type);
    return response;
}
