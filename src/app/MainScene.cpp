#include "app/MainScene.h"

#include "account/AccountManager.h"
#include "app/LibraryScreens.h"
#include "app/ParentScreens.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/ui/EventSystem.h"
#include "services/SoundManager.h"
#include "services/TranslationManager.h"

namespace {
// These are the same bytes as LibraryLook::kSky, the background of the library's panels, so change
// both together to keep the colours matched.
const Color kSky = Color::FromBytes(0xFF, 0xF4, 0xD9);
}  // namespace

void BuildMainScene(Scene& pScene) {
    // The account file is read meanwhile; the home rows' first frame waits for what is left.
    AccountManager::StartLoading();
    pScene.CreateObject("EventSystem").AddComponent<EventSystem>();
    Camera& camera = pScene.CreateObject("MainCamera").AddComponent<Camera>();
    camera.orthographicSize = 5.0f;
    camera.background = kSky;
    // The table and the language (stored at the first start) before any label needs them.
    TranslationManager::Instance();
    SoundManager& sounds = pScene.CreateObject("SoundManager").AddComponent<SoundManager>();
    sounds.generalSuccessAudio = SoundManager::Load("Sounds/Success");
    sounds.generalErrorAudio = SoundManager::Load("Sounds/Error");
    ControllerMenu& controller = BuildLibraryScreens(pScene);
    BuildParentScreens(pScene, controller);
}
