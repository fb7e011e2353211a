#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ScreenArea.h"
#include "engine/Vector.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
class Scene;
class SceneRenderer;
class Texture;

// Where frames are drawn: a desktop window with a vsynced renderer, or an
// off-screen surface drawn by SDL's software renderer (headless runs). Keeps
// Screen::width/height equal to the screen area of the drawable (all of it,
// or a 4:3 band of a portrait one, see ScreenArea), and Screen::dpi to the
// display's density (the desktop's 96 off screen or when it reports none).
// The window opens inside the display's usable area, never smaller than
// smallestWindow, and is brought back inside when its display changes.
class SdlDisplay {
public:
    static constexpr float desktopDpi = 96.0f;
    static constexpr float plausibleDpi[2] = {50.0f, 1000.0f};
    static constexpr int smallestWindow[2] = {480, 360};

    // Null when SDL cannot make the window (logged).
    static std::unique_ptr<SdlDisplay> OpenWindow(const std::string& pTitle, int pWidth, int pHeight, bool pFullscreen);
    static std::unique_ptr<SdlDisplay> OpenOffscreen(int pWidth, int pHeight);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    bool HasWindow() const { return window != nullptr; }
    SDL_Window* Window() const { return window; }
    // Drawable pixels per window coordinate (above 1 on high-density screens).
    Vector2 PixelRatio() const;

    // A new size for the window (leaving full screen) or the off-screen surface; false when it cannot be made.
    bool Resize(int pWidth, int pHeight);
    bool IsFullscreen() const;
    // The picture the desktop shows for the window (RGB or RGBA, rows from the bottom).
    void SetIcon(const Texture& pIcon);
    void SetFullscreen(bool pFullscreen);
    // The window's size in window coordinates, out of full screen.
    void WindowSize(int& pWidth, int& pHeight) const;

    // Reads the drawable's screen area into Screen::width/height.
    void UpdateScreenSize();
    // A point of the window (from its top-left corner, in window coordinates)
    // as a screen point (from the area's bottom-left corner, in pixels), and back.
    Vector2 ToScreenPoint(float pWindowX, float pWindowY) const;
    Vector2 ToWindowPoint(Vector2 pScreenPoint) const;
    // Shrinks and moves the window into its display's usable area if it is not inside.
    void KeepInsideUsableArea();
    void Render(Scene& pScene);
    void Present();
    // Saves what was last rendered as a PNG; false on failure (logged).
    bool SavePng(const std::filesystem::path& pFile) const;
    // What was last rendered, as an RGB texture (rows from the bottom); null on failure.
    std::shared_ptr<Texture> ReadFrame() const;

private:
    SdlDisplay() = default;
    static float DisplayDpi(SDL_Window* pWindow);
    void MakeSceneRenderer();
    bool ReadPixels(std::vector<std::uint8_t>& pPixels, int& pWidth, int& pHeight) const;

    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ScreenArea screenArea;
    std::unique_ptr<SceneRenderer> sceneRenderer;
    bool ownsVideo = false;
};
