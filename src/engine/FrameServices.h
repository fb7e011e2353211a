#pragma once

#include <functional>
#include <string>

// Code-only services that step once a frame, whatever scene runs, so that
// their work goes on across scene changes (the request executor). Every
// scene's frame calls them after the components' Update, in the order they
// were added. Main thread only.
class FrameServices {
public:
    using Step = std::function<void()>;

    // Adds or replaces the service of that name.
    static void Add(const std::string& pName, Step pStep);
    static void Remove(const std::string& pName);
    static void StepAll();
};
