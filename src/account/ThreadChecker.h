#pragma once

#include <memory>

#include "engine/Component.h"

class ThreadedJob;

// Polls one ThreadedJob every frame on the main thread: runs its finishing
// step when it is done, and removes itself then or when the job was aborted.
class ThreadChecker : public Component {
public:
    std::shared_ptr<ThreadedJob> job;

    void Update() override;
};
