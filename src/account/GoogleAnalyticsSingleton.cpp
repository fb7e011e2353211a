/*
 * Hands screen views and named events to the listener when one is set, told apart by its first
 * argument, and drops them otherwise.
 */
#include "account/GoogleAnalyticsSingleton.h"

GoogleAnalyticsSingleton& GoogleAnalyticsSingleton::Instance() {
    static GoogleAnalyticsSingleton instance;
    return instance;
}

void GoogleAnalyticsSingleton::LogScreen(const std::string& pScreen) {
    if (listener) listener(true, pScreen);
}

void GoogleAnalyticsSingleton::LogEvent(const std::string& pEventName) {
    if (listener) listener(false, pEventName);
}

std::string GoogleAnalyticsSingleton::GetDeviceUniqueIdentifier() const { return ""; }

