#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/platform/IHttp.h"

struct Task;
class TaskManager;

// Sends one task through the platform's HTTP transport as a routine that
// polls it every frame, and gives up after timeOut seconds of frame time.
class AsyncHttpRequest : public Component {
public:
    using ParserCallback = std::function<void(const std::shared_ptr<Task>& pTask, const std::optional<std::string>& pError,
                                              const std::optional<std::string>& pResponse, int pHttpStatus)>;

    static constexpr float timeOut = 20.0f;
    // The one answer handler (RequestManager::ParserResponse registers it).
    static inline ParserCallback eventCallbackParser;

    TaskManager* taskManager = nullptr;

    void Send(const std::shared_ptr<Task>& pTask);

    void OnDestroy() override;

private:
    Routine SendRoutine(std::shared_ptr<Task> pTask);
    void CallParserRequestManager(const std::shared_ptr<Task>& pTask, const std::optional<std::string>& pError,
                                  const std::optional<std::string>& pResponse, int pHttpStatus);

    std::optional<IHttp::RequestId> inFlight;
};
