#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/IHttp.h"

struct Task;
class TaskManager;

// Sends one task at a time through the platform's HTTP transport, polled once
// a frame, and gives up after timeOut seconds of frame time.
class AsyncHttpRequest {
public:
    using ParserCallback = std::function<void(const std::shared_ptr<Task>& pTask, const std::optional<std::string>& pError,
                                              const std::optional<std::string>& pResponse, int pHttpStatus)>;

    static constexpr float timeOut = 20.0f;

    // The one answer handler (RequestManager::ParserResponse registers it).
    ParserCallback eventCallbackParser;
    TaskManager* taskManager = nullptr;
    // Whether a compressible body over Gzip::kMinBytes goes gzip-compressed; a
    // server that refuses one turns it off for the run.
    bool compressBodies = true;
    // Bytes of request bodies as sent and of answers as received, since the start
    // (what a family's sync costs; the benchmarks read them).
    std::size_t sentBytes = 0;
    // The same before compression.
    std::size_t sentPlainBytes = 0;
    std::size_t receivedBytes = 0;

    void Send(const std::shared_ptr<Task>& pTask);
    // One frame: polls the transport, ends the request when it answered or
    // timed out.
    void Step(float pDeltaTime);
    bool Busy() const { return task != nullptr; }
    // Forgets the request in flight without an answer (tests end a process).
    void Drop();

private:
    void CallParserRequestManager(const std::optional<std::string>& pError, const std::optional<std::string>& pResponse,
                                  int pHttpStatus, HttpFailure pFailure);

    std::shared_ptr<Task> task;
    std::optional<IHttp::RequestId> requestId;
    std::optional<std::string> refusal;
    HttpFailure refusalKind = HttpFailure::NoFailure;
    float elapsed = 0.0f;
};
