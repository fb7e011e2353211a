/*
 * Asks a question and passes the answer to the callback given to Show. Yes and No go through
 * Answer, which hides the popup and calls the observer, while Cancel only hides it. Instance
 * caches the popup but checks on each call that it belongs to the current scene, and OnDestroy
 * clears the cache.
 */
#include "tutorials/YesNoPopup.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Label.h"
#include "ui/UIFade.h"

YesNoPopup* YesNoPopup::_instance = nullptr;

YesNoPopup* YesNoPopup::Instance() {
    if (_instance && _instance->GetObject().GetScene() == Scene::Current()) return _instance;
    _instance = nullptr;
    if (Scene* scene = Scene::Current()) {
        const auto found = scene->Root().GetComponentsInChildren<YesNoPopup>(true);
        if (!found.empty()) _instance = found.front();
    }
    if (!_instance) Log::Error("YesNoPopup: the screen has no popup");
    return _instance;
}

void YesNoPopup::Show(const std::string& pQuestion, StatusUpdateChoice pCallback) {
    Fade().FadeIn(fadeTime, fadeScale);
    if (lblQuestion) lblQuestion->text = pQuestion;
    SetChoiceObserver(std::move(pCallback));
}

void YesNoPopup::Yes() { Answer(true); }

void YesNoPopup::No() { Answer(false); }

void YesNoPopup::Cancel() { Hide(); }

void YesNoPopup::Hide() { Fade().FadeOut(fadeTime, fadeScale); }

void YesNoPopup::SetChoiceObserver(StatusUpdateChoice pMethode) {
    OnChoiceObserver.clear();
    OnChoiceObserver.push_back(std::move(pMethode));
}

void YesNoPopup::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void YesNoPopup::Answer(bool pChoice) {
    // Hiding comes first, so that an observer that calls Show to ask something else is not faded
    // out afterwards.
    Hide();
    // The loop runs over a copy because an observer may call Show, which clears and refills
    // OnChoiceObserver.
    const auto observers = OnChoiceObserver;
    for (const auto& observer : observers) observer(pChoice);
}

UIFade& YesNoPopup::Fade() {
    // A fade set beforehand wins, then one found on the object; failing both, one is added, so
    // there is always a fade to return.
    if (!uiFade) uiFade = GetObject().GetComponent<UIFade>();
    if (!uiFade) uiFade = &GetObject().AddComponent<UIFade>();
    return *uiFade;
}
