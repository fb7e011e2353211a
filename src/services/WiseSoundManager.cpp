/*
 * Posts named events to the platform's music engine on behalf of the current scene. Instance()
 * keeps one manager per scene and has the bank loaded whenever it must look for a manager again,
 * so the bank is requested before the first event. Without a music engine, loading and posting do
 * nothing.
 */
#include "services/WiseSoundManager.h"

#include <cstdint>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/platform/PlatformServices.h"

WiseSoundManager* WiseSoundManager::_instance = nullptr;
std::unique_ptr<Object> WiseSoundManager::detachedHolder;

namespace {

IMusicEngine* Music() {
    if (!PlatformServices::IsInstalled()) return nullptr;
    return PlatformServices::Current().music.get();
}

}  // namespace

WiseSoundManager::~WiseSoundManager() {
    // Forgets the shared pointer when it names this manager, so the next Instance() call looks for
    // another instead of using freed memory.
    if (_instance == this) _instance = nullptr;
}

WiseSoundManager& WiseSoundManager::Instance() {
    // A manager of a scene other than the current one belongs to a scene that
    // is going away; look again.
    if (_instance && _instance->GetObject().GetScene() != Scene::Current()) _instance = nullptr;
    if (!_instance) {
        _instance = Locate();
        if (!_instance) _instance = &CreateHidden();
        LoadBank();
    }
    return *_instance;
}

WiseSoundManager* WiseSoundManager::Locate() {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    return scene->Root().GetComponentInChildren<WiseSoundManager>(true);
}

WiseSoundManager& WiseSoundManager::CreateHidden() {
    if (Scene* scene = Scene::Current()) {
        Object& holder = scene->CreateObject("WiseSoundManager");
        // The object is made inactive before the component is added to it.
        holder.SetActive(false);
        return holder.AddComponent<WiseSoundManager>();
    }
    if (!detachedHolder) detachedHolder = std::make_unique<Object>("WiseSoundManager");
    // Later calls without a scene get the same manager back from the detached object.
    if (auto* existing = detachedHolder->GetComponent<WiseSoundManager>()) return *existing;
    return detachedHolder->AddComponent<WiseSoundManager>();
}

void WiseSoundManager::LoadBank() {
    // The engine reports its own failures; the app goes on without sound.
    if (IMusicEngine* music = Music()) music->LoadBank(bankName);
}

void WiseSoundManager::PlaySound(const std::string& pWiseSoundName) {
    if (IMusicEngine* music = Music()) music->PostEvent(pWiseSoundName, EmitterId());
}

int WiseSoundManager::EmitterId() const {
    // Derives the number from the object's address, so it stays the same for the object's
    // lifetime. The mask keeps the low 31 bits, which makes the int non-negative.
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(&GetObject()) & 0x7fffffff);
}
