/*
 * Turns each accepted request for a clip into a temporary object whose AudioSource plays it and
 * which is destroyed after the clip's length. Requests by name go through Load first and then join
 * the others in ExecuteSound, which drops quick repeats and chooses between a placed sound and one
 * attached to the listener. StartEmitter builds the object and records the name and time that the
 * next repeat test reads. Instance() finds or creates the manager of the current scene and falls
 * back to a detached object when there is no scene.
 */
#include "services/SoundManager.h"

#include <algorithm>
#include <cctype>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/platform/PlatformServices.h"
#include "services/AudioSource.h"

SoundManager* SoundManager::_instance = nullptr;
std::unique_ptr<Object> SoundManager::detachedHolder;

namespace {

IAudio* Audio() {
    if (!PlatformServices::IsInstalled()) return nullptr;
    return PlatformServices::Current().audio.get();
}

std::string LowerCase(std::string pText) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(pText.begin(), pText.end(), pText.begin(), [](unsigned char c) { return std::tolower(c); });
    return pText;
}

}  // namespace

SoundManager::~SoundManager() {
    // Clears the shared pointer when this manager is the shared one, so Instance() does not follow
    // a pointer to a freed component; another manager's entry stays.
    if (_instance == this) _instance = nullptr;
}

SoundManager& SoundManager::Instance() {
    // A manager from another scene is forgotten first, then the current scene is searched, and a
    // new one is made as the last resort.
    if (_instance && _instance->GetObject().GetScene() != Scene::Current()) _instance = nullptr;
    if (!_instance) _instance = Locate();
    if (!_instance) _instance = &CreateHidden();
    return *_instance;
}

SoundManager* SoundManager::Locate() {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    return scene->Root().GetComponentInChildren<SoundManager>(true);
}

SoundManager& SoundManager::CreateHidden() {
    if (Scene* scene = Scene::Current()) return scene->CreateObject("SoundManager").AddComponent<SoundManager>();
    if (!detachedHolder) detachedHolder = std::make_unique<Object>("SoundManager");
    // The detached object outlives the calls, so its manager is reused instead of adding a second
    // one.
    if (auto* existing = detachedHolder->GetComponent<SoundManager>()) return *existing;
    return detachedHolder->AddComponent<SoundManager>();
}

void SoundManager::Start() { CameraTransform(); }

Object* SoundManager::CameraTransform() {
    // Caches the camera's object once found. Without a scene or a main camera it returns null and
    // tries again on the next call.
    if (!cameraTransform && GetObject().GetScene()) {
        if (Camera* camera = GetObject().GetScene()->MainCamera()) cameraTransform = &camera->GetObject();
    }
    return cameraTransform;
}

bool SoundManager::Exists(const std::string& pName) {
    IAudio* audio = Audio();
    // A length below zero counts as unknown; a clip of length zero exists.
    return audio && audio->ClipLength(pName) >= 0.0f;
}

std::optional<AudioClip> SoundManager::Load(const std::string& pContent) {
    std::string name = pContent;
    if (!Exists(name)) {
        const std::string lower = LowerCase(pContent);
        // A name already in lower case is not looked up twice: "click" fails at once, while
        // "Click" gets a second try as "click".
        if (lower == pContent || !Exists(lower)) {
            Log::Warning("Loading AudioClip failed : " + pContent);
            return std::nullopt;
        }
        name = lower;
    }
    // Audio() cannot be null here, since Exists has just succeeded through it.
    return AudioClip(name, Audio()->ClipLength(name));
}

float SoundManager::PlaySound(const AudioClip& pSoundClip) { return ExecuteSound(pSoundClip, false, Vector3::Zero()); }

float SoundManager::PlaySound(const std::string& pResourceName) {
    return PlayByName(pResourceName, false, Vector3::Zero());
}

float SoundManager::PlaySoundAt(const AudioClip& pSoundClip, Vector3 pSoundPosition) {
    return ExecuteSound(pSoundClip, true, pSoundPosition);
}

float SoundManager::PlaySoundAt(const std::string& pResourceName, Vector3 pSoundPosition) {
    return PlayByName(pResourceName, true, pSoundPosition);
}

float SoundManager::PlayByName(const std::string& pResourceName, bool pIs3DSound, Vector3 pSoundPosition) {
    const auto clip = Load(pResourceName);
    if (!clip) {
        Log::Error("SoundManager : Couldn't find audio resource (" + pResourceName + ")");
        return 0.0f;
    }
    return ExecuteSound(*clip, pIs3DSound, pSoundPosition);
}

float SoundManager::PlaySoundSuccess(bool pIsSuccess) {
    const auto& clip = pIsSuccess ? generalSuccessAudio : generalErrorAudio;
    if (!clip) {
        Log::Warning(std::string("SoundManager : no ") + (pIsSuccess ? "success" : "error") + " clip set");
        return 0.0f;
    }
    return PlaySound(*clip);
}

float SoundManager::ExecuteSound(const AudioClip& pSoundClip, bool pIs3DSound, Vector3 p3DSoundPosition) {
    // A second tap on the same entry would only double the sound.
    if (Time::time - lastTimeAudioPlayed <= sameClipInterval && pSoundClip.Name() == lastAudioPlayed) {
        return pSoundClip.Length();
    }
    if (pIs3DSound) {
        PlayClipAt(pSoundClip, p3DSoundPosition);
    } else {
        Object& emitter = StartEmitter(pSoundClip, Vector3::Zero(), false);
        // Two-dimensional sounds follow the listener.
        if (Object* listener = CameraTransform()) {
            emitter.SetParent(listener);
            // The local position is relative to the parent, so it is zeroed after SetParent to put
            // the emitter exactly on the listener.
            emitter.localPosition = Vector3::Zero();
        }
    }
    return pSoundClip.Length();
}

Object& SoundManager::PlayClipAt(const AudioClip& pClip, Vector3 pPosition) { return StartEmitter(pClip, pPosition, true); }

// The emitter goes under the scene's root, or under the manager's own object when there is no
// scene. Position, clip and spatial flag must be set before Play(), which reads them at that
// moment.
Object& SoundManager::StartEmitter(const AudioClip& pClip, Vector3 pPosition, bool pSpatial) {
    Object* parent = GetObject().GetScene() ? &GetObject().GetScene()->Root() : &GetObject();
    Object& emitter = parent->AddChild("TempAudio");
    emitter.SetPosition(pPosition);
    auto& source = emitter.AddComponent<AudioSource>();
    source.clip = pClip;
    lastAudioPlayed = pClip.Name();
    lastTimeAudioPlayed = Time::time;
    source.minDistance = emitterMinDistance;
    source.spatial = pSpatial;
    source.Play();
    source.DestroyObjectAfter(pClip.Length());
    lastOneShotAudioCreated = ObjectHandle<>(&emitter);
    return emitter;
}

// The clip is taken by value so that the routine keeps its own copy while suspended. It asks again
// every 0.05 s until the clip is ready, then plays through ExecuteSound, where the repeat rule
// still applies.
Routine SoundManager::PlayLoadedAudioWhenReady(AudioClip pClip) {
    // Clips load synchronously: one the audio service does not know yet may still appear.
    while (!pClip.IsReady()) {
        co_await WaitForSeconds{0.05f};
        if (Exists(pClip.Name())) pClip = AudioClip(pClip.Name(), Audio()->ClipLength(pClip.Name()));
    }
    ExecuteSound(pClip, false, Vector3::Zero());
}
