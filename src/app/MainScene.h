#pragma once

class Scene;

// The main scene: the event system first, the camera, then the drawings
// library's screens (LibraryScreens.h), opening on the home screen.
void BuildMainScene(Scene& pScene);
