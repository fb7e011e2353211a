/*
 * Wraps zlib for whole bodies held in memory. Inflate works chunk by chunk so that it can stop at
 * a size limit, while Deflate sizes its output beforehand and needs one call.
 */
#include "Gzip.h"

#include <zlib.h>

namespace {

// 15 is zlib's largest window; adding 16 selects the gzip header and trailer instead of zlib's
// own.
constexpr int kGzipWindow = 15 + 16;

}  // namespace

Gzip::Outcome Gzip::Inflate(std::string_view pData, std::size_t pLimit, std::string& pOut) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK) return Outcome::Damaged;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pData.data()));
    stream.avail_in = static_cast<uInt>(pData.size());
    pOut.clear();
    char chunk[64 * 1024];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        const std::size_t produced = sizeof chunk - stream.avail_out;
        // Checked before appending, so pOut stays within pLimit: with a limit of 100000, a first
        // full chunk leaves 65536 bytes, and a second would make 131072 and ends as TooLarge.
        if (pOut.size() + produced > pLimit) {
            inflateEnd(&stream);
            return Outcome::TooLarge;
        }
        pOut.append(chunk, produced);
        if (result == Z_OK && produced == 0 && stream.avail_in == 0) break;
    }
    // A body cut short does not reach the stream's end, and bytes after that end leave avail_in
    // above zero; both count as Damaged.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? Outcome::Done : Outcome::Damaged;
}

std::string Gzip::Deflate(std::string_view pData) {
    z_stream stream{};
    // The fastest level: answers are made per request, and JSON shrinks well even so.
    deflateInit2(&stream, 1, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single Z_FINISH call has room for everything;
    // the unused tail is cut off below.
    std::string out(deflateBound(&stream, static_cast<uLong>(pData.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pData.data()));
    stream.avail_in = static_cast<uInt>(pData.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

bool Gzip::Worthwhile(const std::string& pContentType) {
    return pContentType.rfind("text/", 0) == 0 || pContentType.find("json") != std::string::npos ||
           pContentType.find("javascript") != std::string::npos || pContentType == "application/wasm" ||
           pContentType == "image/svg+xml" || pContentType == "application/xml";
}
