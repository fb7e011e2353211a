// tessary-server's HTTP request reader: any bytes, fed whole and in pieces of
// every size. Besides crashes, the pieces must not change a request read
// whole (the same request and what follows it; a refusal may come sooner or
// later, for the first fault seen), and no body may pass its cap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "HttpRequestReader.h"

namespace {

const HttpRequestReader::Limits kLimits{1024, 4096, 8192};

struct Outcome {
    HttpRequestReader::State state;
    HttpRequest request;
    std::string leftover;
    std::string method, path;
};

Outcome Read(std::string_view pBytes, std::size_t pPiece) {
    HttpRequestReader reader(kLimits);
    for (std::size_t at = 0; at < pBytes.size() && reader.Current() == HttpRequestReader::State::NeedMore; at += pPiece) {
        reader.Feed(pBytes.substr(at, pPiece));
        reader.WantsContinue();
    }
    Outcome outcome{reader.Current()};
    outcome.method = reader.SeenMethod();
    outcome.path = reader.SeenPath();
    if (outcome.state == HttpRequestReader::State::Failed && reader.FailureStatus() < 400) __builtin_trap();
    if (outcome.state == HttpRequestReader::State::Complete) {
        outcome.request = reader.Take();
        outcome.leftover = reader.Leftover();
    }
    return outcome;
}

bool Unfinished(const Outcome& pOutcome) {
    return pOutcome.state != HttpRequestReader::State::Complete;
}

void ExpectSame(const Outcome& pWhole, const Outcome& pPieces) {
    // A broken request may be seen as such early or late, and by another of its faults.
    if (Unfinished(pWhole) && Unfinished(pPieces)) return;
    if (pWhole.state != pPieces.state) __builtin_trap();
    if (pWhole.state != HttpRequestReader::State::Complete) return;
    const HttpRequest& a = pWhole.request;
    const HttpRequest& b = pPieces.request;
    if (a.method != b.method || a.path != b.path || a.query != b.query || a.body != b.body ||
        a.headers != b.headers || a.keepAlive != b.keepAlive) {
        __builtin_trap();
    }
    // Fed in pieces, the reader stops within the last piece: what it kept starts what follows.
    if (pWhole.leftover.compare(0, pPieces.leftover.size(), pPieces.leftover) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    if (pSize == 0) return 0;
    const std::size_t piece = pData[0] % 31 + 1;
    std::string_view bytes(reinterpret_cast<const char*>(pData) + 1, pSize - 1);
    // Up to four pipelined requests, each fed whole and in pieces.
    for (int request = 0; request < 4 && !bytes.empty(); ++request) {
        const Outcome whole = Read(bytes, bytes.size());
        const Outcome pieces = Read(bytes, piece);
        ExpectSame(whole, pieces);
        if (whole.state != HttpRequestReader::State::Complete) return 0;
        if (whole.request.body.size() > kLimits.maxInflatedBytes) __builtin_trap();
        whole.request.Param("code");
        whole.request.Accepts("gzip");
        const std::size_t used = bytes.size() - whole.leftover.size();
        if (used == 0) return 0;
        bytes.remove_prefix(used);
    }
    return 0;
}
