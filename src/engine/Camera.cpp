/*
 * Converts between screen pixels and world units for an orthographic view, using one scale for
 * both axes, and registers the camera with its scene. Both conversions measure from the middle of
 * the screen, which lies at the camera's position.
 */
#include "engine/Camera.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"

float Camera::Aspect() const {
    return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.0f;
}

float Camera::WorldPerPixel() const {
    // With orthographicSize 5 and a screen 1000 pixels high, one pixel is 0.01 units. A screen
    // without height gives 0.
    return Screen::height > 0 ? 2.0f * orthographicSize / static_cast<float>(Screen::height) : 0.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector2 pScreen) const {
    const Vector3 centre = GetObject().Position();
    const float unit = WorldPerPixel();
    // At that scale, a point 100 pixels right of the middle lies 1 unit right of the camera. The
    // depth is 0, whatever the camera's own is.
    return {centre.x + (pScreen.x - Screen::width * 0.5f) * unit, centre.y + (pScreen.y - Screen::height * 0.5f) * unit, 0.0f};
}

Vector2 Camera::WorldToScreenPoint(Vector3 pWorld) const {
    const Vector3 centre = GetObject().Position();
    const float unit = WorldPerPixel();
    // A zero scale would divide by zero below; the result is then the zero vector.
    if (unit == 0.0f) return {};
    return {(pWorld.x - centre.x) / unit + Screen::width * 0.5f, (pWorld.y - centre.y) / unit + Screen::height * 0.5f};
}

void Camera::Awake() {
    // The first camera to wake stays the main one; a later one does not replace it.
    if (!GetScene().MainCamera()) GetScene().SetMainCamera(this);
}

void Camera::OnDestroy() {
    if (GetScene().MainCamera() == this) GetScene().SetMainCamera(nullptr);
}
