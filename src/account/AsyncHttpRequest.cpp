#include "account/AsyncHttpRequest.h"

#include "account/Task.h"
#include "account/TaskManager.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/platform/HttpUrl.h"
#include "engine/platform/PlatformServices.h"

void AsyncHttpRequest::Send(const std::shared_ptr<Task>& pTask) { StartRoutine(SendRoutine(pTask)); }

Routine AsyncHttpRequest::SendRoutine(std::shared_ptr<Task> pTask) {
    if (!eventCallbackParser) {
        Log::Error("NullReferenceException : Send request is impossible without add a callback function for the response "
                   "parser [ScriptAsyncHttpRequest.eventCallbackParser += YOUR_FUNCTION]");
        co_return;
    }
    PlatformServices& platform = PlatformServices::Current();
    HttpRequest request;
    request.method = pTask->typeRequest;
    if (pTask->typeRequest == "GET") {
        request.url = pTask->url + pTask->param;
    } else {
        request.url = pTask->url;
        request.body = pTask->param;
        request.headers.emplace_back("Content-Type", pTask->contentType);
    }
    const bool reachable = !platform.network || platform.network->IsReachable() ||
                           HttpUrl::IsLoopbackHost(HttpUrl::Host(request.url));
    if (!reachable || !platform.http) {
        CallParserRequestManager(pTask, std::string(reachable ? "noTransport" : "notReachable"), std::nullopt, 0);
        co_return;
    }
    IHttp& http = *platform.http;
    const IHttp::RequestId id = http.Start(request);
    inFlight = id;
    float elapsed = 0.0f;
    while (true) {
        http.Poll();
        if (auto answer = http.Take(id)) {
            inFlight.reset();
            std::optional<std::string> response;
            if (!answer->error) response = std::move(answer->body);
            CallParserRequestManager(pTask, answer->error, response, answer->status);
            co_return;
        }
        if (elapsed >= timeOut) break;
        co_await NextFrame{};
        elapsed += Time::deltaTime;
    }
    // A late answer would be thrown away: the transfer stops here.
    Log::Warning("AsyncHttpRequest : TimeOut");
    http.Cancel(id);
    inFlight.reset();
    CallParserRequestManager(pTask, std::string("timeOut"), std::nullopt, 0);
}

void AsyncHttpRequest::CallParserRequestManager(const std::shared_ptr<Task>& pTask, const std::optional<std::string>& pError,
                                                const std::optional<std::string>& pResponse, int pHttpStatus) {
    pTask->state = ConstantRequest::STATE_RECEIVE;
    if (taskManager) taskManager->RemoveTask(pTask);
    eventCallbackParser(pTask, pError, pResponse, pHttpStatus);
}

void AsyncHttpRequest::OnDestroy() {
    if (inFlight && PlatformServices::IsInstalled() && PlatformServices::Current().http) {
        PlatformServices::Current().http->Cancel(*inFlight);
    }
    inFlight.reset();
}
