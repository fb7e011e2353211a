#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/ObjectHandle.h"
#include "engine/Vector.h"
#include "services/AudioClip.h"

class Object;

// Plays recorded clips, one temporary emitter object per play, and keeps the
// same clip from starting twice within a short time (a double tap).
class SoundManager : public Component {
public:
    static constexpr float sameClipInterval = 0.4f;
    static constexpr float emitterMinDistance = 10.0f;

    std::optional<AudioClip> generalSuccessAudio;
    std::optional<AudioClip> generalErrorAudio;

    ~SoundManager() override;

    // The current scene's manager; a scene without one gets a hidden object holding it.
    static SoundManager& Instance();
    // The clip resource of that name, retried in lower case; none (and a warning) when missing.
    static std::optional<AudioClip> Load(const std::string& pContent);

    float PlaySound(const AudioClip& pSoundClip);
    float PlaySound(const std::string& pResourceName);
    float PlaySoundAt(const AudioClip& pSoundClip, Vector3 pSoundPosition);
    float PlaySoundAt(const std::string& pResourceName, Vector3 pSoundPosition);
    float PlaySoundSuccess(bool pIsSuccess);
    float ExecuteSound(const AudioClip& pSoundClip, bool pIs3DSound, Vector3 p3DSoundPosition);
    Object& PlayClipAt(const AudioClip& pClip, Vector3 pPosition);
    Routine PlayLoadedAudioWhenReady(AudioClip pClip);

    // None once that emitter has gone with its clip.
    Object* LastOneShotAudioCreated() const { return lastOneShotAudioCreated.Get(); }

    void Start() override;

private:
    static SoundManager* Locate();
    static SoundManager& CreateHidden();
    static bool Exists(const std::string& pName);
    Object* CameraTransform();
    // The emitter of a play; two-dimensional ones are not placed in the world.
    Object& StartEmitter(const AudioClip& pClip, Vector3 pPosition, bool pSpatial);
    float PlayByName(const std::string& pResourceName, bool pIs3DSound, Vector3 pSoundPosition);

    Object* cameraTransform = nullptr;
    // Emitters and the manager may go in either order (a scene's teardown
    // frees them without notice), so the manager only looks its last one up.
    ObjectHandle<> lastOneShotAudioCreated;
    float lastTimeAudioPlayed = -1.0f;
    std::string lastAudioPlayed;

    static SoundManager* _instance;
    static std::unique_ptr<Object> detachedHolder;
};
