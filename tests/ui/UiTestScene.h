/*
 * Gives UI tests a scene whose time moves only when a test asks for it. Frame advances the clock
 * first and then runs the scene, so the scene sees the new time; RunFor repeats that. Members are
 * built in declaration order: the platform must come before the scene, which takes its clock, and
 * the scene before the canvas.
 */
#pragma once

#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "platform/headless/HeadlessPlatform.h"

// A headless scene with one canvas, advanced frame by frame on the virtual clock.
struct UiTestScene {
    static constexpr double frame = 1.0 / 60.0;

    HeadlessPlatform platform;
    // The default screen, whatever shape an earlier test left.
    bool screenReset = ResetScreen();
    Scene scene{"ui", platform.Services().clock.get()};
    Object& canvas = MakeCanvas();

    Object& Widget(const std::string& pName, Object* pParent = nullptr, Vector2 pSize = {200, 100}) {
        Object& widget = (pParent ? *pParent : canvas).AddChild(pName);
        widget.SetSizeDelta(pSize);
        return widget;
    }

    void Frame() {
        platform.Clock().Advance(frame);
        scene.RunFrame();
    }

    void RunFor(double pSeconds) {
        // Adding 0.5 rounds to the nearest frame, so 0.25 s gives 15 and a quotient just under 21
        // still gives 21.
        const int frames = static_cast<int>(pSeconds / frame + 0.5);
        for (int i = 0; i < frames; ++i) Frame();
    }

private:
    static bool ResetScreen() {
        Screen::width = 1600;
        Screen::height = 900;
        return true;
    }

    Object& MakeCanvas() {
        Object& object = scene.CreateObject("Canvas");
        object.AddComponent<Canvas>();
        scene.RunFrame();
        return object;
    }
};
