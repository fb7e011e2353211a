#pragma once

#include <string>

#include "account/RequestManager.h"
#include "engine/Component.h"
#include "engine/Routine.h"

class Image;
class Object;

// The start scene's controller: plays the intro full screen, then shows the
// loading screen, reports the opening, asks for the account's data and loads
// the main scene half a second after the answer. The start never waits on the
// network: without an answer within longestWaitForFetch the main scene comes
// all the same, and the answer is applied to the account whenever it arrives.
class LoadingScreenController : public Component {
public:
    std::string path = "videoIntro.mp4";
    Object* loadingScene = nullptr;
    // Shows the video's pictures; scaled to cover the screen.
    Image* imgVideo = nullptr;

    static constexpr float delayBeforeMain = 0.5f;
    static constexpr float longestWaitForFetch = 1.0f;
    // The loading screen fades in over the video's last picture.
    static constexpr float handOverTime = 0.4f;

    void FetchCallback(const RequestManager::ResponseRequest& pRes);
    // For players that report the end of the video themselves.
    void videoDidStop();

    bool IsPlayingVideo() const { return playing; }
    // The start's report and fetch, also for a start without the intro.
    static void ReportOpeningAndFetch(RequestManager::RequestCallback pCallback);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EndVideo();
    void FitVideo();
    Routine AfterVideo();
    Routine HandOver();
    Routine LoadMain();
    Routine StopWaitingForFetch();
    void GoToMain();
    static bool AnyPress();

    bool playing = false;
    bool afterVideoStarted = false;
    bool mainStarted = false;
};
