/*
 * Keeps the scene builders by name and at most one pending request. LoadSceneAsync only stores a
 * name, so the running scene stays intact until the frame loop calls ReplaceWhenAsked, which takes
 * the request, builds the scene and swaps it in.
 */
#include "engine/SceneManager.h"

#include <map>
#include <utility>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace {
std::map<std::string, SceneManager::Builder>& Builders() {
    // Created on first use, so Register also works during static initialisation.
    static std::map<std::string, SceneManager::Builder> builders;
    return builders;
}

std::optional<std::string>& Request() {
    static std::optional<std::string> request;
    return request;
}
}  // namespace

void SceneManager::Register(const std::string& pName, Builder pBuilder) { Builders()[pName] = std::move(pBuilder); }

const SceneManager::Builder* SceneManager::Find(const std::string& pName) {
    const auto found = Builders().find(pName);
    return found == Builders().end() ? nullptr : &found->second;
}

void SceneManager::LoadSceneAsync(const std::string& pName) {
    Log::Info("SceneManager: loading the scene \"" + pName + "\"");
    Request() = pName;
}

std::optional<std::string> SceneManager::TakeRequest() { return std::exchange(Request(), std::nullopt); }

const std::optional<std::string>& SceneManager::PendingRequest() { return Request(); }

bool SceneManager::ReplaceWhenAsked(std::unique_ptr<Scene>& pScene, IClock* pClock) {
    // Taking the request clears it first: an unknown name is logged once, and a request made by
    // the builder survives for the next call.
    const std::optional<std::string> next = TakeRequest();
    if (!next) return false;
    const Builder* builder = Find(*next);
    if (!builder) {
        Log::Error("SceneManager: no scene named \"" + *next + "\"");
        return false;
    }
    auto loaded = std::make_unique<Scene>(*next, pClock);
    (*builder)(*loaded);
    // The old scene is destroyed here, after the new one is laid out.
    pScene = std::move(loaded);
    return true;
}

void SceneManager::ResetForTests() {
    Builders().clear();
    Request().reset();
}
