/*
 * Plays the intro video, shows the loading screen while the account is fetched, then loads the
 * main scene. Start without a video, Update and videoDidStop lead to EndVideo, which goes on once.
 * From there the fetch's answer and a timer race to GoToMain, and the first one wins. The flags
 * afterVideoStarted and mainStarted leave later arrivals without effect.
 */
#include "library/LoadingScreenController.h"

#include <algorithm>

#include "account/AccountManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ObjectHandle.h"
#include "engine/SceneManager.h"
#include "engine/Texture.h"
#include "engine/platform/PlatformServices.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"

namespace {
IVideoPlayer* Player() {
    if (!PlatformServices::IsInstalled()) return nullptr;
    return PlatformServices::Current().video.get();
}
}  // namespace

void LoadingScreenController::Start() {
    if (loadingScene) loadingScene->SetActive(false);
    IVideoPlayer* player = Player();
    playing = player && player->Play(path);
    if (imgVideo) imgVideo->GetObject().SetActive(playing);
    if (!playing) {
        Log::Warning("LoadingScreenController: no intro video, the start goes on");
        // Without a video the same path is taken, so the fetch and the main scene still follow.
        EndVideo();
        return;
    }
    imgVideo->sprite = Sprite::Create(player->Frame());
    FitVideo();
}

void LoadingScreenController::Update() {
    if (!playing) return;
    // The press is tested first and ends the video without asking the player for another picture.
    if (AnyPress() || !Player()->Update()) {
        EndVideo();
        return;
    }
    FitVideo();
}

bool LoadingScreenController::AnyPress() {
    for (const Touch& touch : Input::Touches()) {
        // Only a touch that begins in this frame counts; a finger already resting on the screen
        // does not skip the video.
        if (touch.phase == TouchPhase::Began) return true;
    }
    if (Input::GetMouseButtonDown()) return true;
    for (int key = 0; key < static_cast<int>(KeyCode::Count); ++key) {
        if (Input::GetKeyDown(static_cast<KeyCode>(key))) return true;
    }
    return false;
}

// Fills the screen with the picture's proportions kept; what overflows is cut off.
void LoadingScreenController::FitVideo() {
    if (!imgVideo || !imgVideo->sprite || !imgVideo->sprite->texture) return;
    Object& video = imgVideo->GetObject();
    const Object* parent = video.Parent();
    if (!parent) return;
    const Vector2 room = RectLayout::OwnSize(*parent);
    const Texture& picture = *imgVideo->sprite->texture;
    // The larger ratio covers both directions: a picture of 1000 by 1000 in a room of 2000 by 1000
    // is scaled by 2 to 2000 by 2000, and 1000 of its height overflows.
    const float scale = std::max(room.x / picture.Width(), room.y / picture.Height());
    video.SetSizeDelta({picture.Width() * scale, picture.Height() * scale});
}

void LoadingScreenController::videoDidStop() { EndVideo(); }

void LoadingScreenController::EndVideo() {
    if (playing) {
        if (IVideoPlayer* player = Player()) player->Stop();
        playing = false;
    }
    // The player's end and videoDidStop may both come: the start goes on once.
    if (afterVideoStarted) return;
    afterVideoStarted = true;
    // Start hides the image when nothing plays; there is then no last picture to fade over.
    const bool showsPicture = imgVideo && imgVideo->GetObject().ActiveSelf() && imgVideo->sprite;
    if (showsPicture) StartRoutine(HandOver(), "HandOver");
    else if (imgVideo) imgVideo->GetObject().SetActive(false);
    StartRoutine(AfterVideo(), "AfterVideo");
}

// The loading screen comes in over the video's last picture instead of cutting to it.
Routine LoadingScreenController::HandOver() {
    CanvasGroup* group = loadingScene ? loadingScene->GetComponent<CanvasGroup>() : nullptr;
    if (!group && loadingScene) group = &loadingScene->AddComponent<CanvasGroup>();
    // The loop ends before alpha reaches 1, hence the assignment after it. Without a group it is
    // skipped and the video is hidden at once.
    for (float shown = 0.0f; group && shown < handOverTime; shown += Time::deltaTime) {
        group->alpha = shown / handOverTime;
        co_await NextFrame{};
    }
    if (group) group->alpha = 1.0f;
    if (imgVideo) imgVideo->GetObject().SetActive(false);
}

Routine LoadingScreenController::AfterVideo() {
    if (loadingScene) loadingScene->SetActive(true);
    // Gives the loading screen two frames to appear before the request begins.
    co_await NextFrame{};
    co_await NextFrame{};
    // The answer may come after the start scene is gone: it then only updates the account.
    const ObjectHandle<LoadingScreenController> self(this);
    ReportOpeningAndFetch([self](const RequestManager::ResponseRequest& pRes) {
        if (LoadingScreenController* controller = self.Get()) controller->FetchCallback(pRes);
    });
    StartRoutine(StopWaitingForFetch(), "StopWaitingForFetch");
}

void LoadingScreenController::ReportOpeningAndFetch(RequestManager::RequestCallback pCallback) {
    GoogleAnalyticsSingleton::Instance().LogEvent("AppOpened");
    // Set before the fetch is requested, so that it already holds when the answer arrives.
    AccountManager::Instance().forceUserUpdate = true;
    RequestManager::Instance().RequestFetch(std::move(pCallback));
}

// The response is not looked at: a failed fetch leads to the main scene as well.
void LoadingScreenController::FetchCallback(const RequestManager::ResponseRequest&) { GoToMain(); }

Routine LoadingScreenController::StopWaitingForFetch() {
    co_await WaitForSeconds{longestWaitForFetch};
    if (!mainStarted) Log::Info("LoadingScreenController: no answer to the start's fetch yet; home comes first, the answer later");
    GoToMain();
}

void LoadingScreenController::GoToMain() {
    if (mainStarted) return;
    // Set before LoadMain waits out its delay, so that a second caller during it starts no second
    // load.
    mainStarted = true;
    StartRoutine(LoadMain(), "LoadMain");
}

Routine LoadingScreenController::LoadMain() {
    co_await WaitForSeconds{delayBeforeMain};
    SceneManager::LoadSceneAsync("main");
}

void LoadingScreenController::OnDestroy() {
    // Stops the player directly, because EndVideo would also start routines on an object that is
    // going away.
    if (playing) {
        if (IVideoPlayer* player = Player()) player->Stop();
    }
}
