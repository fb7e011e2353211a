#pragma once

#include <functional>
#include <string>

// The one entry point for screen views and named events. This build forwards
// nothing: both reports return at once, and the device identifier is empty.
class GoogleAnalyticsSingleton {
public:
    static GoogleAnalyticsSingleton& Instance();

    void LogScreen(const std::string& pScreen);
    void LogEvent(const std::string& pEventName);
    std::string GetDeviceUniqueIdentifier() const;

    // Tests watch what the screens report; the hook itself sends nothing.
    using Listener = std::function<void(bool pIsScreen, const std::string& pName)>;
    void SetListener(Listener pListener) { listener = std::move(pListener); }

private:
    GoogleAnalyticsSingleton() = default;
    Listener listener;
};
