/*
 * Packs and unpacks whole gzip bodies in memory with zlib and tells by content type which bodies
 * to pack. Compress does its work in one call on a buffer sized in advance, while Decompress goes
 * chunk by chunk so that it can stop at the caller's limit. Each call sets up and ends its own
 * zlib stream, so calls share no state.
 */
#include "account/Gzip.h"

#include <zlib.h>

namespace {
// Window bits for the gzip wrapper (15 + 16).
constexpr int kGzipWindow = 31;
}  // namespace

std::string Gzip::Compress(std::string_view pBytes, int pLevel) {
    z_stream stream{};
    if (deflateInit2(&stream, pLevel, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the largest size the result can have, so a single deflate with Z_FINISH
    // is enough; the string is cut to the real length afterwards.
    std::string out(deflateBound(&stream, static_cast<uLong>(pBytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pBytes.data()));
    stream.avail_in = static_cast<uInt>(pBytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}

Gzip::Outcome Gzip::Decompress(std::string_view pBytes, std::size_t pMaxBytes, std::string& pOut) {
    pOut.clear();
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK) return Outcome::Damaged;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pBytes.data()));
    stream.avail_in = static_cast<uInt>(pBytes.size());
    char chunk[64 * 1024];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        // Errors leave the loop here and end as Damaged, as does empty input, on which inflate can
        // make no progress.
        if (result != Z_OK && result != Z_STREAM_END) break;
        const std::size_t produced = sizeof chunk - stream.avail_out;
        // Checked before appending, so pOut never grows past the limit; a body of exactly
        // pMaxBytes still passes.
        if (pOut.size() + produced > pMaxBytes) {
            inflateEnd(&stream);
            pOut.clear();
            return Outcome::TooLarge;
        }
        pOut.append(chunk, produced);
        // Cut short: nothing more comes in and nothing more comes out.
        if (result == Z_OK && produced == 0 && stream.avail_in == 0) break;
    }
    // Bytes after the stream's end are no part of it: the body is not what was sent.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole) pOut.clear();
    return whole ? Outcome::Done : Outcome::Damaged;
}

bool Gzip::Worthwhile(const std::string& pContentType) {
    // "text/" must open the type and "json" may stand anywhere in it, so "application/json;
    // charset=utf-8" counts. The last three are compared with the whole value.
    return pContentType.rfind("text/", 0) == 0 || pContentType.find("json") != std::string::npos ||
           pContentType.find("javascript") != std::string::npos || pContentType == "application/wasm" ||
           pContentType == "image/svg+xml" || pContentType == "application/xml";
}
