#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class IClock;
class Scene;

// Loading scenes by name. A scene asks for the next one; the program's frame
// loop builds it after the frame and then lets it replace the current one.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Lays out the scene of that name (the app registers "main").
    static void Register(const std::string& pName, Builder pBuilder);
    static const Builder* Find(const std::string& pName);

    // Asks for the scene; a later request in the same frame replaces this one.
    static void LoadSceneAsync(const std::string& pName);
    // The scene asked for since the last call, if any.
    static std::optional<std::string> TakeRequest();
    static const std::optional<std::string>& PendingRequest();
    // The frame loops' step after a frame: the scene asked for, once built
    // on pClock, replaces pScene (the old one shows until then). False when
    // none was asked for or no scene has that name (logged).
    static bool ReplaceWhenAsked(std::unique_ptr<Scene>& pScene, IClock* pClock);

    static void ResetForTests();
};
