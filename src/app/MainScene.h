#pragma once

class Scene;

// The main scene: the event system first, the camera, and the canvas with the
// background and the app's name.
void BuildMainScene(Scene& pScene);
