/*
 * Runs each request as a browser fetch and keeps it as a Transfer under its id, from Start until
 * Take or Cancel. Start hands the id to the fetch, Finished finds the Transfer by that id through
 * the current transport and stores the outcome, and Take moves the outcome out. A refused address
 * gets its answer without a fetch, so callers learn of every failure through Take.
 */
#include "platform/web/WebHttp.h"

#include <emscripten/fetch.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/HttpUrl.h"
#include "platform/web/WebCalls.h"

namespace {
// The one transport of the page; answers for a request cancelled or a
// transport gone are dropped.
WebHttp* current = nullptr;
}  // namespace

// Owns what the fetch points into, the body and the header texts, so it has to stay in place while
// the request runs. An empty answer means still running.
struct WebHttp::Transfer {
    emscripten_fetch_t* fetch = nullptr;
    std::string body;
    std::vector<std::string> lstHeaderTexts;
    std::vector<const char*> lstHeaders;
    std::optional<HttpAnswer> answer;
};

WebHttp::WebHttp() { current = this; }

WebHttp::~WebHttp() {
    // A transport made later has already taken this place and keeps it.
    if (current == this) current = nullptr;
    // Closing a fetch in flight calls Finished, which returns on the closed status before it
    // touches the map.
    for (auto& [id, transfer] : lstTransfers) {
        if (transfer->fetch) emscripten_fetch_close(transfer->fetch);
    }
}

bool WebHttp::IsAllowed(const std::string& pUrl) {
    if (!HttpUrl::IsAllowed(pUrl)) return false;
    char* parts = tessary_url_parts(pUrl.c_str());
    if (!parts) return false;
    const std::string read = parts;
    std::free(parts);
    // The page answers "scheme host", so "https example.org" splits at the first space into the
    // two parts that must agree with the app's own reading.
    const std::size_t space = read.find(' ');
    return space != std::string::npos && HttpUrl::AgreesWith(pUrl, read.substr(0, space), read.substr(space + 1));
}

IHttp::RequestId WebHttp::Start(const HttpRequest& pRequest) {
    const RequestId id = nextId++;
    auto transfer = std::make_unique<Transfer>();
    if (!IsAllowed(pRequest.url)) {
        transfer->answer = HttpAnswer{0, "", "refused: only https, or http to this machine", HttpFailure::Refused};
        lstTransfers.emplace(id, std::move(transfer));
        return id;
    }
    transfer->body = pRequest.body;
    for (const auto& [name, value] : pRequest.headers) {
        transfer->lstHeaderTexts.push_back(name);
        transfer->lstHeaderTexts.push_back(value);
    }
    // Pointers are taken only once all texts are in: a growing vector moves its strings, which
    // would leave earlier pointers dangling. Two headers give four texts and five pointers, the
    // last one null as the end mark.
    for (const auto& text : transfer->lstHeaderTexts) transfer->lstHeaders.push_back(text.c_str());
    transfer->lstHeaders.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strncpy(attributes.requestMethod, pRequest.method.c_str(), sizeof attributes.requestMethod - 1);
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = kTimeoutMilliseconds;
    attributes.requestHeaders = transfer->lstHeaders.data();
    if (pRequest.method != "GET") {
        attributes.requestData = transfer->body.data();
        attributes.requestDataSize = transfer->body.size();
    }
    // The id travels instead of a pointer to the Transfer, so an answer that comes after a Cancel
    // finds nothing rather than freed memory.
    attributes.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    attributes.onsuccess = &WebHttp::Finished;
    attributes.onerror = &WebHttp::Finished;
    Transfer& started = *transfer;
    // The map takes over the pointer, not the object, so the addresses already set in the
    // attributes stay valid.
    lstTransfers.emplace(id, std::move(transfer));
    started.fetch = emscripten_fetch(&attributes, pRequest.url.c_str());
    return id;
}

// Serves success and failure alike; the status tells them apart. Every path except the closed one
// ends by closing the fetch.
void WebHttp::Finished(emscripten_fetch_t* pFetch) {
    // Called from emscripten_fetch_close itself for a request closed in flight: it frees the fetch.
    constexpr unsigned short kClosedInFlight = static_cast<unsigned short>(-1);
    if (pFetch->status == kClosedInFlight) return;
    const auto id = static_cast<RequestId>(reinterpret_cast<std::uintptr_t>(pFetch->userData));
    if (!current || !current->lstTransfers.count(id)) {
        emscripten_fetch_close(pFetch);
        return;
    }
    const auto found = current->lstTransfers.find(id);
    HttpAnswer answer;
    answer.status = pFetch->status;
    if (pFetch->status == 0) {
        // The browser tells no more: a refused certificate looks the same.
        answer.error = "no answer (network, time-out or an origin the server does not allow)";
        answer.failure = HttpFailure::Unreachable;
    } else if (pFetch->status < 200 || pFetch->status >= 300) {
        answer.error = "HTTP " + std::to_string(pFetch->status);
        answer.failure = HttpFailure::BadStatus;
    } else if (pFetch->numBytes > kMaxAnswerBytes) {
        answer.error = "answer too large";
        answer.failure = HttpFailure::TooLarge;
    } else if (pFetch->numBytes > 0) {
        answer.body.assign(pFetch->data, static_cast<std::size_t>(pFetch->numBytes));
    }
    // Cleared so that neither Cancel nor the destructor closes this fetch a second time.
    found->second->fetch = nullptr;
    found->second->answer = std::move(answer);
    emscripten_fetch_close(pFetch);
}

// Empty both for an unknown id and for a request still running. An answer can be taken once, as
// its entry goes with it.
std::optional<HttpAnswer> WebHttp::Take(RequestId pRequest) {
    const auto found = lstTransfers.find(pRequest);
    if (found == lstTransfers.end() || !found->second->answer) return std::nullopt;
    HttpAnswer answer = std::move(*found->second->answer);
    lstTransfers.erase(found);
    return answer;
}

void WebHttp::Cancel(RequestId pRequest) {
    const auto found = lstTransfers.find(pRequest);
    if (found == lstTransfers.end()) return;
    emscripten_fetch_t* running = found->second->fetch;
    // The entry goes first and the fetch is closed through the saved pointer; a request already
    // answered has no fetch left to close.
    lstTransfers.erase(found);
    if (running) emscripten_fetch_close(running);
}
