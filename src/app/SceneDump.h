#pragma once

#include <filesystem>
#include <string>

class Object;
class Scene;

// Writes a scene's object tree as text, one object per line, indented two
// spaces per level: its name, "active", "inactive" (switched off itself) or
// "hidden" (under an inactive parent), its screen rectangle (UI objects:
// rect=x,y,width,height in pixels from the bottom-left corner) or screen point
// (world objects: screen=x,y), and a label's text in quotes.
class SceneDump {
public:
    static std::string Write(Scene& pScene);
    // False when the file cannot be written (logged).
    static bool Save(Scene& pScene, const std::filesystem::path& pFile);
    // The screen point at the centre of an object, as a replay taps it.
    static bool CentreOf(Scene& pScene, const Object& pObject, float& pX, float& pY);
};
