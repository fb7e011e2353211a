#pragma once

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "platform/headless/HeadlessPlatform.h"

// A scene on the headless platform whose frames advance its virtual clock by a
// chosen step (a power of two, so that frame times add up exactly).
class EngineTestScene {
public:
    static constexpr double kStep = 1.0 / 64.0;

    EngineTestScene() {
        Input::Reset();
        EventSystem::SetSelected(nullptr);
        Screen::width = 1600;
        Screen::height = 900;
    }

    void Frame(double pSeconds = kStep) {
        platform.Clock().Advance(pSeconds);
        scene.RunFrame();
    }

    // Runs frames of pStep until pSeconds more have passed on the clock.
    void RunFor(double pSeconds, double pStep = kStep) {
        const double end = platform.Clock().Now() + pSeconds;
        while (platform.Clock().Now() + pStep <= end + 1e-9) Frame(pStep);
    }

    double Now() const { return const_cast<HeadlessPlatform&>(platform).Clock().Now(); }

    HeadlessPlatform platform;
    Scene scene{"test", platform.Services().clock.get()};
};
