#pragma once

class Scene;

// The scene the app opens on: the intro video on white, then the loading
// screen until the main scene takes over.
void BuildStartScene(Scene& pScene);
