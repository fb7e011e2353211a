#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"

class Object;

// The app's single front to the interactive music engine: loads the sound
// bank once per scene and posts events by name.
class WiseSoundManager : public Component {
public:
    static constexpr const char* bankName = "Tessary_Soundbank.bnk";

    ~WiseSoundManager() override;

    // The current scene's manager. The first lookup in a scene loads the bank;
    // a scene without one gets a hidden object holding it, so callers never fail.
    static WiseSoundManager& Instance();

    void PlaySound(const std::string& pWiseSoundName);

private:
    static WiseSoundManager* Locate();
    static WiseSoundManager& CreateHidden();
    static void LoadBank();
    int EmitterId() const;

    static WiseSoundManager* _instance;
    // Holds the manager while no scene exists (tools, early start-up).
    static std::unique_ptr<Object> detachedHolder;
};
