/*
 * Owns either a window with its renderer or an off-screen surface with a software renderer, and
 * the scene renderer built on top of it. Each frame, Render measures the drawable again, limits
 * drawing to the screen area and hands the scene over; Present then shows it. The screen area
 * measured there also drives the conversions between window and screen points. Renderer, surface
 * and scene renderer depend on each other, so they are replaced and destroyed in a fixed order.
 */
#include "platform/sdl/SdlDisplay.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/WindowFit.h"
#include "platform/sdl/SceneRenderer.h"

std::unique_ptr<SdlDisplay> SdlDisplay::OpenWindow(const std::string& pTitle, int pWidth, int pHeight, bool pFullscreen) {
    // Touches arrive as finger events only; synthesised mouse events would paint twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // Android's back button then arrives as a key event, which the event pump turns into Escape,
    // instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Display: cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlDisplay> display(new SdlDisplay());
    // Set before anything else can fail: each early return below destroys the display, and its
    // destructor then releases whatever was made so far, the video subsystem included.
    display->ownsVideo = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (pFullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    display->window = SDL_CreateWindow(pTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pWidth, pHeight, flags);
    if (!display->window) {
        Log::Error(std::string("Display: cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    display->renderer = SDL_CreateRenderer(display->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without a usable accelerated renderer, drawing falls back to the processor, with no vsync
    // requested.
    if (!display->renderer) display->renderer = SDL_CreateRenderer(display->window, -1, SDL_RENDERER_SOFTWARE);
    if (!display->renderer) {
        Log::Error(std::string("Display: cannot make a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(display->window, smallestWindow[0], smallestWindow[1]);
    if (!pFullscreen) display->KeepInsideUsableArea();
    Screen::dpi = DisplayDpi(display->window);
    // Typing is switched on by the input fields that want it.
    SDL_StopTextInput();
    display->MakeSceneRenderer();
    return display;
}

// Gives the diagonal density when it lies from 50 to 1000, and 96 otherwise. The range test is a
// negated "inside" test, so a NaN reading is refused as well.
float SdlDisplay::DisplayDpi(SDL_Window* pWindow) {
    float diagonalDpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(pWindow), &diagonalDpi, nullptr, nullptr) != 0) return desktopDpi;
    // Some drivers report nothing useful (0, or a monitor size read wrongly).
    if (!(diagonalDpi >= plausibleDpi[0] && diagonalDpi <= plausibleDpi[1])) {
        Log::Warning("Display: the display reports " + std::to_string(diagonalDpi) + " pixels per inch; taking " +
                     std::to_string(static_cast<int>(desktopDpi)));
        return desktopDpi;
    }
    return diagonalDpi;
}

std::unique_ptr<SdlDisplay> SdlDisplay::OpenOffscreen(int pWidth, int pHeight) {
    // Off screen there is no physical size: layouts take the desktop's density.
    Screen::dpi = desktopDpi;
    std::unique_ptr<SdlDisplay> display(new SdlDisplay());
    display->surface = SDL_CreateRGBSurfaceWithFormat(0, pWidth, pHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // The renderer writes straight into the surface's pixels, so the surface has to outlive it. If
    // the surface failed, the renderer stays null and one check covers both failures.
    if (display->surface) display->renderer = SDL_CreateSoftwareRenderer(display->surface);
    if (!display->renderer) {
        Log::Error(std::string("Display: cannot make the off-screen renderer: ") + SDL_GetError());
        return nullptr;
    }
    display->MakeSceneRenderer();
    return display;
}

// A window keeps its renderer and is only measured again. Off screen, the new surface and renderer
// are both made before the old ones are touched, so a failure leaves the display working at its
// former size.
bool SdlDisplay::Resize(int pWidth, int pHeight) {
    if (window) {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, pWidth, pHeight);
        UpdateScreenSize();
        return true;
    }
    SDL_Surface* resized = SDL_CreateRGBSurfaceWithFormat(0, pWidth, pHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* drawer = resized ? SDL_CreateSoftwareRenderer(resized) : nullptr;
    if (!drawer) {
        Log::Error(std::string("Display: cannot resize the off-screen surface: ") + SDL_GetError());
        if (resized) SDL_FreeSurface(resized);
        return false;
    }
    // The textures belong to the old renderer: they go with it and are uploaded again.
    sceneRenderer.reset();
    // The renderer goes before the surface it draws into.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    surface = resized;
    renderer = drawer;
    MakeSceneRenderer();
    return true;
}

void SdlDisplay::SetIcon(const Texture& pIcon) {
    if (!window) return;
    const int pitch = pIcon.Width() * pIcon.Channels();
    // SDL counts rows from the top.
    std::vector<std::uint8_t> rows(pIcon.SizeInBytes());
    for (int y = 0; y < pIcon.Height(); ++y) {
        // Flips the picture: of 32 rows, row 0 is written to row 31.
        std::copy_n(pIcon.Data() + static_cast<std::size_t>(y) * pitch, pitch, rows.data() + static_cast<std::size_t>(pIcon.Height() - 1 - y) * pitch);
    }
    const Uint32 format = pIcon.HasAlpha() ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    // This surface borrows the memory of rows instead of copying it, so rows must stay alive until
    // the surface is freed.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), pIcon.Width(), pIcon.Height(), pIcon.Channels() * 8, pitch, format);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// SDL's desktop full-screen flag contains the plain full-screen bit, so this test is true for both
// kinds.
bool SdlDisplay::IsFullscreen() const { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlDisplay::SetFullscreen(bool pFullscreen) {
    if (window) SDL_SetWindowFullscreen(window, pFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlDisplay::WindowSize(int& pWidth, int& pHeight) const {
    if (window) {
        SDL_GetWindowSize(window, &pWidth, &pHeight);
    } else {
        pWidth = surface ? surface->w : 0;
        pHeight = surface ? surface->h : 0;
    }
}

void SdlDisplay::MakeSceneRenderer() {
    sceneRenderer = std::make_unique<SceneRenderer>(renderer);
    UpdateScreenSize();
}

SdlDisplay::~SdlDisplay() {
    // Must be explicit: left to the member's own destructor, it would go after the SDL renderer
    // its textures belong to.
    sceneRenderer.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// A 1280-wide window with 2560 pixels across gives 2. Off screen, or for a window without a size,
// the ratio is 1, which also avoids a division by zero.
Vector2 SdlDisplay::PixelRatio() const {
    if (!window) return {1, 1};
    int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer, &pixelWidth, &pixelHeight);
    if (windowWidth <= 0 || windowHeight <= 0) return {1, 1};
    return {static_cast<float>(pixelWidth) / windowWidth, static_cast<float>(pixelHeight) / windowHeight};
}

// Has to run after each change of the drawable's size, because the point conversions read the
// stored screenArea; Render does so every frame.
void SdlDisplay::UpdateScreenSize() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    screenArea = ScreenArea::Of(width, height);
    Screen::width = screenArea.width;
    Screen::height = screenArea.height;
}

// Scales to pixels, moves the origin to the screen area and turns y upwards. With a ratio of 2 and
// an area 810 high starting at (0, 100), window point (50, 100) becomes (100, 710): 100 + 810 -
// 200. Points outside the area give values below 0 or beyond its size.
Vector2 SdlDisplay::ToScreenPoint(float pWindowX, float pWindowY) const {
    const Vector2 ratio = PixelRatio();
    return {pWindowX * ratio.x - static_cast<float>(screenArea.x),
            static_cast<float>(screenArea.y + screenArea.height) - pWindowY * ratio.y};
}

// Undoes ToScreenPoint step by step: with the same numbers, (100, 710) gives y = (910 - 710) / 2 =
// 100.
Vector2 SdlDisplay::ToWindowPoint(Vector2 pScreenPoint) const {
    const Vector2 ratio = PixelRatio();
    return {(pScreenPoint.x + static_cast<float>(screenArea.x)) / ratio.x,
            (static_cast<float>(screenArea.y + screenArea.height) - pScreenPoint.y) / ratio.y};
}

void SdlDisplay::KeepInsideUsableArea() {
    if (!window || IsFullscreen()) return;
    // SDL answers a negative index when it cannot tell the display; the first one is taken then.
    const int index = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Window managers that report no frame (or none yet) leave these at 0.
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    // SDL's window position and size leave out the frame, so the frame is taken off the usable
    // area instead. With a usable height of 1040 from y 0 and a title bar of 30, the content may
    // span 1010 from y 30.
    const WindowFit fit = WindowFit::Inside({usable.x + left, usable.y + top, usable.w - left - right, usable.h - top - bottom},
                                            {x, y, width, height}, {smallestWindow[0], smallestWindow[1]});
    // A window that already fits gets no size or position call.
    if (fit.width != width || fit.height != height) {
        Log::Info("Display: the window is " + std::to_string(width) + "x" + std::to_string(height) + ", the display's usable area " +
                  std::to_string(usable.w) + "x" + std::to_string(usable.h) + "; opening at " + std::to_string(fit.width) + "x" +
                  std::to_string(fit.height));
        SDL_SetWindowSize(window, fit.width, fit.height);
    }
    if (fit.x != x || fit.y != y) SDL_SetWindowPosition(window, fit.x, fit.y);
}

void SdlDisplay::Render(Scene& pScene) {
    UpdateScreenSize();
    // The clear fills the whole drawable (the bars of a letterboxed one); the scene draws in its area.
    const SDL_Rect viewport{screenArea.x, screenArea.y, screenArea.width, screenArea.height};
    // Drawing coordinates now count from the area's corner, and drawing outside it is cut off.
    SDL_RenderSetViewport(renderer, &viewport);
    sceneRenderer->Render(pScene);
    // Back to the whole drawable, which is what ReadPixels sizes its buffer for.
    SDL_RenderSetViewport(renderer, nullptr);
}

// SDL treats the back buffer as undefined after presenting, so a frame should be read between
// Render and Present.
void SdlDisplay::Present() { SDL_RenderPresent(renderer); }

// Fills the buffer with three bytes a pixel, top row first and no padding between rows: 640x480
// takes 921,600 bytes with a pitch of 1920. The sizes are set even when reading fails.
bool SdlDisplay::ReadPixels(std::vector<std::uint8_t>& pPixels, int& pWidth, int& pHeight) const {
    SDL_GetRendererOutputSize(renderer, &pWidth, &pHeight);
    pPixels.resize(static_cast<std::size_t>(pWidth) * pHeight * 3);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, pPixels.data(), pWidth * 3) == 0) return true;
    Log::Error(std::string("Display: cannot read the frame: ") + SDL_GetError());
    return false;
}

bool SdlDisplay::SavePng(const std::filesystem::path& pFile) const {
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    if (!ReadPixels(pixels, width, height)) return false;
    // Borrows pixels without copying. PNG rows also start at the top, so nothing is flipped here.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 24, width * 3, SDL_PIXELFORMAT_RGB24);
    const bool saved = frame && IMG_SavePNG(frame, pFile.c_str()) == 0;
    if (!saved) Log::Error("Display: cannot save " + pFile.string() + ": " + IMG_GetError());
    // Freeing null does nothing, so a surface that could not be made needs no case of its own.
    SDL_FreeSurface(frame);
    return saved;
}

std::shared_ptr<Texture> SdlDisplay::ReadFrame() const {
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    if (!ReadPixels(pixels, width, height)) return nullptr;
    auto frame = std::make_shared<Texture>(width, height, false);
    // SDL reads rows from the top; textures count them from the bottom.
    const std::size_t pitch = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        // With 480 rows, SDL's row 0 lands in row 479 of the texture.
        std::copy_n(pixels.data() + y * pitch, pitch, frame->Data() + (height - 1 - y) * pitch);
    }
    return frame;
}
