/*
 * Carries one Task at a time from request to answer without blocking the caller. Send builds the
 * HttpRequest and either starts it or notes a refusal; Step, called once a frame, then finds that
 * refusal, an answer or a timeout. All three end in CallParserRequestManager, which frees the slot
 * and calls the registered handler, so the handler never runs inside Send.
 */
#include "account/AsyncHttpRequest.h"

#include <utility>

#include "account/Gzip.h"
#include "account/Task.h"
#include "account/TaskManager.h"
#include "engine/Log.h"
#include "engine/platform/HttpUrl.h"
#include "engine/platform/PlatformServices.h"

void AsyncHttpRequest::Send(const std::shared_ptr<Task>& pTask) {
    // Without a handler the task is not kept, so Busy() does not change and no answer follows.
    if (!eventCallbackParser) {
        Log::Error("NullReferenceException : Send request is impossible without add a callback function for the response "
                   "parser [ScriptAsyncHttpRequest.eventCallbackParser += YOUR_FUNCTION]");
        return;
    }
    task = pTask;
    elapsed = 0.0f;
    PlatformServices& platform = PlatformServices::Current();
    HttpRequest request;
    request.method = pTask->typeRequest;
    if (pTask->typeRequest == "GET") {
        request.url = pTask->url + pTask->param;
    } else {
        request.url = pTask->url;
        request.headers.emplace_back("Content-Type", pTask->contentType);
        // The choice is recorded on the task, so the handler can tell how the body went out.
        pTask->sentCompressed = pTask->compressible && compressBodies && pTask->param.size() >= Gzip::kMinBytes;
        if (pTask->sentCompressed) {
            request.body = pTask->compressedParam ? *pTask->compressedParam : Gzip::Compress(pTask->param);
            request.headers.emplace_back("Content-Encoding", "gzip");
        } else {
            request.body = pTask->param;
        }
    }
    // A server on this machine answers without any network.
    const bool reachable = !platform.network || platform.network->IsReachable() ||
                           HttpUrl::IsLoopbackHost(HttpUrl::Host(request.url));
    if (!reachable || !platform.http) {
        // Told in the next frame, like any answer.
        refusal = reachable ? "noTransport" : "notReachable";
        refusalKind = reachable ? HttpFailure::Other : HttpFailure::Unreachable;
        return;
    }
    // A refused request has returned above and counts nothing. A body of 50000 bytes compressed to
    // 9000 adds 9000 here and 50000 to sentPlainBytes; a GET adds its URL length to both.
    sentBytes += request.body.size() + (request.method == "GET" ? request.url.size() : 0);
    sentPlainBytes += (request.method == "GET" ? request.url.size() : pTask->param.size());
    requestId = platform.http->Start(request);
}

void AsyncHttpRequest::Step(float pDeltaTime) {
    if (task && refusal) {
        const std::string error = *std::exchange(refusal, std::nullopt);
        CallParserRequestManager(error, std::nullopt, 0, refusalKind);
        return;
    }
    if (!task || !requestId) return;
    IHttp& http = *PlatformServices::Current().http;
    http.Poll();
    // Checked before the timeout, so an answer that is there in the frame where time runs out is
    // still delivered.
    if (auto answer = http.Take(*requestId)) {
        requestId.reset();
        std::optional<std::string> response;
        receivedBytes += answer->body.size();
        if (!answer->error) response = std::move(answer->body);
        CallParserRequestManager(answer->error, response, answer->status, answer->failure);
        return;
    }
    // Time is compared before it is added: at 0.5 s a frame, 40 calls bring elapsed to 20 and the
    // 41st gives up.
    if (elapsed < timeOut) {
        elapsed += pDeltaTime;
        return;
    }
    // A late answer would be thrown away: the transfer stops here.
    Log::Warning("AsyncHttpRequest : TimeOut");
    http.Cancel(*requestId);
    requestId.reset();
    CallParserRequestManager(std::string("timeOut"), std::nullopt, 0, HttpFailure::TimedOut);
}

// The handler is not called and taskManager is not told.
void AsyncHttpRequest::Drop() {
    if (requestId && PlatformServices::IsInstalled() && PlatformServices::Current().http) {
        PlatformServices::Current().http->Cancel(*requestId);
    }
    requestId.reset();
    refusal.reset();
    task.reset();
}

void AsyncHttpRequest::CallParserRequestManager(const std::optional<std::string>& pError,
                                                const std::optional<std::string>& pResponse, int pHttpStatus,
                                                HttpFailure pFailure) {
    // The slot is emptied before the handler runs, so the handler can send the next task at once;
    // this local pointer keeps the answered one alive meanwhile.
    const std::shared_ptr<Task> answered = std::move(task);
    task.reset();
    // A transport that failed without saying why still failed.
    answered->transportFailure = pError && pFailure == HttpFailure::NoFailure ? HttpFailure::Other : pFailure;
    answered->state = ConstantRequest::STATE_RECEIVE;
    if (taskManager) taskManager->RemoveTask(answered);
    eventCallbackParser(answered, pError, pResponse, pHttpStatus);
}
