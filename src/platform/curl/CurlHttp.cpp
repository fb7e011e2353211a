/*
 * Carries out HTTP requests on one libcurl multi handle. Start checks the address, sets up an easy
 * handle and files it under a new id; Poll moves the transfers on and passes finished ones to
 * Finish, which stores an answer; Take hands that answer out once and forgets the request, while
 * Cancel drops it at any stage. A transfer that has an easy handle but no answer is still attached
 * to the multi handle, and Cancel and the destructor rely on this. Network work advances only when
 * Poll is called.
 */
#include "platform/curl/CurlHttp.h"

#include <curl/curl.h>

#include "engine/platform/HttpUrl.h"

namespace {

// libcurl's global set-up, once for the process.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Sorts curl's result codes into the kinds of failure callers can tell apart; codes not listed,
// such as too many redirects, become Other.
HttpFailure FailureOf(int pCurlCode) {
    switch (pCurlCode) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return HttpFailure::Unreachable;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpFailure::Certificate;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::TimedOut;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpFailure::TooLarge;
        default:
            return HttpFailure::Other;
    }
}

}  // namespace

// One request from Start until Take or Cancel. Its address must not change while curl works, since
// curl holds pointers to it and to requestBody; the map therefore stores it behind a unique_ptr.
struct CurlHttp::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody;
    std::string answerBody;
    // Set by Write, because curl reports a stopped write as a general write error and Finish could
    // not tell the cause from that.
    bool tooLarge = false;
    std::optional<HttpAnswer> answer;

    ~Transfer() {
        // The easy handle refers to the header list, so the list is freed after it.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    // curl calls this repeatedly, with a piece of the decoded body each time. The sum is tested
    // before appending: exactly 67108864 bytes pass, one more stops the transfer. Counting decoded
    // bytes also bounds a small compressed answer that unpacks to a large one.
    static size_t Write(char* pData, size_t pSize, size_t pCount, void* pTransfer) {
        auto& transfer = *static_cast<Transfer*>(pTransfer);
        const size_t length = pSize * pCount;
        if (transfer.answerBody.size() + length > kMaxAnswerBytes) {
            transfer.tooLarge = true;
            return 0;  // stops the transfer
        }
        transfer.answerBody.append(pData, length);
        return length;
    }
};

CurlHttp::CurlHttp(int pPollWaitMilliseconds) : pollWaitMilliseconds(pPollWaitMilliseconds) {
    static CurlGlobal global;
    multi = curl_multi_init();
}

CurlHttp::~CurlHttp() {
    // Running handles must leave the multi handle before they are cleaned up, and the multi handle
    // itself goes last.
    for (auto& [id, transfer] : lstTransfers) {
        if (transfer->easy && !transfer->answer) curl_multi_remove_handle(static_cast<CURLM*>(multi), transfer->easy);
    }
    lstTransfers.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi));
}

bool CurlHttp::IsAllowed(const std::string& pUrl) {
    if (!HttpUrl::IsAllowed(pUrl)) return false;
    CURLU* parts = curl_url();
    char* scheme = nullptr;
    char* host = nullptr;
    const bool read = parts && curl_url_set(parts, CURLUPART_URL, pUrl.c_str(), 0) == CURLUE_OK &&
                      curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                      curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    // Testing read first means scheme and host are used only once curl has filled in both.
    const bool allowed = read && HttpUrl::AgreesWith(pUrl, scheme, host);
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parts);
    return allowed;
}

IHttp::RequestId CurlHttp::Start(const HttpRequest& pRequest) {
    const RequestId id = nextId++;
    auto transfer = std::make_unique<Transfer>();
    if (!IsAllowed(pRequest.url)) {
        // A refused request gets its answer at once and no curl handle, so the caller learns of it
        // through Take like other failures.
        transfer->answer = HttpAnswer{0, "", "refused: only https, or http to this machine", HttpFailure::Refused};
        lstTransfers.emplace(id, std::move(transfer));
        return id;
    }
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    // curl does not copy the body given as POSTFIELDS, so the transfer keeps its own copy for the
    // later calls to Poll.
    transfer->requestBody = pRequest.body;
    curl_easy_setopt(easy, CURLOPT_URL, pRequest.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, HttpUrl::Scheme(pRequest.url) == "http" ? "http" : "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // This binds loopback requests too: a local server redirecting to another http address makes
    // the request fail.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    // Ends the transfer early when the server announces too great a length; Write covers lengths
    // that are unannounced or grow in decoding.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Every encoding curl can decode is offered (gzip among them) and decoded here.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (pRequest.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // CUSTOMREQUEST only changes the method's name; POSTFIELDS makes curl send a body, and the
        // explicit size lets it contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, pRequest.method.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody.size()));
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    for (const auto& [name, value] : pRequest.headers) {
        // The list copies each string, so the temporary may go.
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    // The id travels with the handle so that Poll can find the transfer a message belongs to.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
    curl_multi_add_handle(static_cast<CURLM*>(multi), easy);
    lstTransfers.emplace(id, std::move(transfer));
    return id;
}

void CurlHttp::Poll() {
    CURLM* handle = static_cast<CURLM*>(multi);
    int running = 0;
    curl_multi_perform(handle, &running);
    // An idle Poll returns at once; after a wait, the second perform handles what has just
    // arrived.
    if (running > 0 && pollWaitMilliseconds > 0) {
        curl_multi_poll(handle, nullptr, 0, pollWaitMilliseconds, nullptr);
        curl_multi_perform(handle, &running);
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(handle, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* privateData = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
        const auto id = static_cast<RequestId>(reinterpret_cast<std::uintptr_t>(privateData));
        const auto found = lstTransfers.find(id);
        if (found == lstTransfers.end()) continue;
        // Removing the handle invalidates the message, so the result is read out first.
        const int code = message->data.result;
        curl_multi_remove_handle(handle, message->easy_handle);
        Finish(*found->second, code);
    }
}

void CurlHttp::Finish(Transfer& pTransfer, int pCurlCode) {
    HttpAnswer answer;
    // The size flag comes before the code, which would otherwise give Other. An HTTP error is no
    // curl error: a 404 arrives as CURLE_OK and becomes BadStatus with its status kept and its
    // body left out.
    if (pTransfer.tooLarge || pCurlCode == CURLE_FILESIZE_EXCEEDED) {
        answer.error = "answer too large";
        answer.failure = HttpFailure::TooLarge;
    } else if (pCurlCode != CURLE_OK) {
        answer.error = curl_easy_strerror(static_cast<CURLcode>(pCurlCode));
        answer.failure = FailureOf(pCurlCode);
    } else {
        long status = 0;
        curl_easy_getinfo(pTransfer.easy, CURLINFO_RESPONSE_CODE, &status);
        answer.status = static_cast<int>(status);
        if (status >= 200 && status < 300) {
            answer.body = std::move(pTransfer.answerBody);
        } else {
            answer.error = "HTTP " + std::to_string(status);
            answer.failure = HttpFailure::BadStatus;
        }
    }
    pTransfer.answer = std::move(answer);
}

std::optional<HttpAnswer> CurlHttp::Take(RequestId pRequest) {
    const auto found = lstTransfers.find(pRequest);
    // An unfinished request and an unknown id, including one already taken, look the same to the
    // caller.
    if (found == lstTransfers.end() || !found->second->answer) return std::nullopt;
    std::optional<HttpAnswer> answer = std::move(found->second->answer);
    lstTransfers.erase(found);
    return answer;
}

void CurlHttp::Cancel(RequestId pRequest) {
    const auto found = lstTransfers.find(pRequest);
    if (found == lstTransfers.end()) return;
    // A finished transfer was already detached in Poll and a refused one never had a handle;
    // erasing it also discards an answer not yet taken.
    if (found->second->easy && !found->second->answer) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi), found->second->easy);
    }
    lstTransfers.erase(found);
}
