#include "HttpRequestReader.h"

#include <algorithm>
#include <utility>

#include <boost/beast/http.hpp>

#include "account/Gzip.h"

namespace http = boost::beast::http;

namespace {

constexpr std::size_t kMaxTarget = 4096;
// What the log keeps of a request line that never became a request.
constexpr std::size_t kMaxRequestLine = 512;

}  // namespace

struct HttpRequestReader::Parser {
    http::request_parser<http::string_body> reader;
};

namespace {

int HexValue(char pDigit) {
    if (pDigit >= '0' && pDigit <= '9') return pDigit - '0';
    if (pDigit >= 'a' && pDigit <= 'f') return pDigit - 'a' + 10;
    if (pDigit >= 'A' && pDigit <= 'F') return pDigit - 'A' + 10;
    return -1;
}

// Percent-decoded; none when an escape is broken or decodes to a NUL.
bool PathDecoded(std::string_view pText, std::string& pOut) {
    pOut.clear();
    for (std::size_t i = 0; i < pText.size(); ++i) {
        char c = pText[i];
        if (c == '%') {
            if (i + 2 >= pText.size() || HexValue(pText[i + 1]) < 0 || HexValue(pText[i + 2]) < 0) return false;
            c = static_cast<char>(HexValue(pText[i + 1]) * 16 + HexValue(pText[i + 2]));
            i += 2;
        }
        if (c == '\0') return false;
        pOut += c;
    }
    return true;
}

std::string_view View(boost::beast::string_view pText) { return {pText.data(), pText.size()}; }

std::string Lowered(std::string_view pText) {
    std::string out(pText);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

HttpRequestReader::HttpRequestReader(Limits pLimits) : limits(pLimits), parser(std::make_unique<Parser>()) {
    parser->reader.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
    parser->reader.body_limit(limits.maxBodyBytes);
    // Not eager until the header is read: it then comes in one put, whose size is the header's.
    parser->reader.eager(false);
}

HttpRequestReader::~HttpRequestReader() = default;

HttpRequestReader::State HttpRequestReader::Feed(std::string_view pBytes) {
    if (state != State::NeedMore) return state;
    if (requestLine.size() < kMaxRequestLine) requestLine.append(pBytes.substr(0, kMaxRequestLine - requestLine.size()));
    pending.append(pBytes);
    // The parser takes what it can; a header is only taken whole, so the rest waits in pending.
    while (!pending.empty() && !parser->reader.is_done()) {
        boost::beast::error_code error;
        const std::size_t used = parser->reader.put(boost::asio::buffer(pending.data(), pending.size()), error);
        pending.erase(0, used);
        // The header is judged first, also when the body's start in the same bytes failed.
        if (!headerDone && parser->reader.is_header_done()) {
            headerDone = true;
            parser->reader.eager(true);
            // The parser's own header limit is not exact for a header that comes in one piece.
            if (used > limits.maxHeaderBytes) return Fail(431, "the request's header is too large");
            const auto& header = parser->reader.get();
            if (header.version() != 10 && header.version() != 11) return Fail(505, "HTTP/1.0 or 1.1 only");
            // Long paths are refused before any pattern sees them.
            if (header.target().size() > kMaxTarget) return Fail(414, "the address is too long");
            if (!SplitTarget(View(header.target()))) return Fail(400, "bad request target");
        }
        if (error == http::error::need_more) {
            if (!headerDone && pending.size() > limits.maxHeaderBytes) {
                return Fail(431, "the request's header is too large");
            }
            break;
        }
        if (error == http::error::body_limit) return Fail(413, "the request is too large");
        if (error == http::error::header_limit) return Fail(431, "the request's header is too large");
        if (error) return Fail(400, "bad request");
        if (used == 0) break;
    }
    if (parser->reader.is_done()) return Finish();
    return state;
}

bool HttpRequestReader::SplitTarget(std::string_view pTarget) {
    const auto question = pTarget.find('?');
    const std::string_view path = pTarget.substr(0, question);
    if (path.empty() || path.front() != '/') return false;
    std::string decoded;
    if (!PathDecoded(path, decoded)) return false;
    request.path = std::move(decoded);
    request.query = question == std::string_view::npos ? "" : std::string(pTarget.substr(question + 1));
    return true;
}

bool HttpRequestReader::WantsContinue() const {
    if (!headerDone || parser->reader.is_done()) return false;
    const auto& header = parser->reader.get();
    return Lowered(View(header[http::field::expect])) == "100-continue";
}

HttpRequestReader::State HttpRequestReader::Finish() {
    auto& message = parser->reader.get();
    request.method = std::string(message.method_string());
    request.keepAlive = message.keep_alive();
    for (const auto& field : message) {
        std::string name = Lowered(View(field.name_string()));
        auto& value = request.headers[name];
        // Repeated fields are one list, as HTTP has it.
        value = value.empty() ? std::string(field.value()) : value + ", " + std::string(field.value());
    }
    const std::string coding = Lowered(request.Header("content-encoding"));
    if (coding == "gzip" || coding == "x-gzip") {
        switch (Gzip::Decompress(message.body(), limits.maxInflatedBytes, request.body)) {
        case Gzip::Outcome::Done: break;
        case Gzip::Outcome::TooLarge: return Fail(413, "the request is too large");
        case Gzip::Outcome::Damaged: return Fail(400, "the gzip body is damaged");
        }
        request.headers.erase("content-encoding");
    } else if (coding.empty() || coding == "identity") {
        request.body = std::move(message.body());
    } else {
        return Fail(415, "unknown content encoding");
    }
    state = State::Complete;
    return state;
}

HttpRequestReader::State HttpRequestReader::Fail(int pStatus, std::string pReason) {
    failureStatus = pStatus;
    failureReason = std::move(pReason);
    state = State::Failed;
    return state;
}

HttpRequest HttpRequestReader::Take() { return std::move(request); }

// From the parsed header when there is one, else from the first line as it came.
std::string HttpRequestReader::SeenMethod() const {
    if (headerDone) return std::string(parser->reader.get().method_string());
    const std::string line = requestLine.substr(0, requestLine.find_first_of("\r\n"));
    const auto space = line.find(' ');
    return space == std::string::npos || space == 0 ? "-" : line.substr(0, std::min<std::size_t>(space, 16));
}

std::string HttpRequestReader::SeenPath() const {
    if (headerDone && !request.path.empty()) return request.path;
    const std::string line = requestLine.substr(0, requestLine.find_first_of("\r\n"));
    const auto space = line.find(' ');
    if (space == std::string::npos) return "-";
    const std::string target = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
    // Never the query: it may hold a token.
    const std::string path = target.substr(0, target.find('?'));
    return path.empty() ? "-" : path;
}

std::string HttpRequestReader::Leftover() { return std::exchange(pending, std::string()); }
