/*
 * Offers the pots below the screen object as one row in which a single colour is chosen. The
 * methods that touch the row by index or as a whole collect it first, so they also work before
 * Start. Start attaches the observers before it selects the default pot, so they are in place for
 * that first choice. A selection then comes back through OnGouacheChanged, which handles the cue,
 * the event and the selection marks.
 */
#include "canvas/MenuInGame.h"

#include <stdexcept>
#include <string>

#include "account/GoogleAnalyticsSingleton.h"
#include "canvas/DessinController.h"
#include "canvas/Gouache.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "services/WiseSoundManager.h"

void MenuInGame::CollectGouaches() {
    // The flag, not an empty list, records the search: a screen without pots is not searched
    // again, and pots added later are not picked up.
    if (collected) return;
    collected = true;
    tabGouaches = GetObject().GetComponentsInChildren<Gouache>(true);
}

void MenuInGame::Start() {
    CollectGouaches();
    // The screen reacts before the drawing colour changes.
    for (Gouache* gouache : tabGouaches) {
        gouache->AddGouacheChangedObserver([this](Gouache& pGouache) { OnGouacheChanged(pGouache); });
        // Checked only here: a controller assigned after Start gets no colour changes from the
        // pots.
        if (dessinController) {
            gouache->AddGouacheChangedObserver([this](Gouache& pGouache) { dessinController->OnGouacheChanged(pGouache); });
        }
    }
    if (defaultGouache) defaultGouache->Select(false);
}

void MenuInGame::Show() { GetObject().SetActive(true); }

void MenuInGame::Hide() { GetObject().SetActive(false); }

void MenuInGame::OnGouacheChanged(Gouache& pNewGouache) {
    // The time moves only when a cue plays. With 0.1 s, choices at 1.00 and 1.05 play one cue and
    // a choice at 1.20 plays the next; the event and the marks below follow at every choice.
    if (Time::time - lastTimeGouacheSound > soundInterval) {
        WiseSoundManager::Instance().PlaySound("UI_ColorSelection");
        lastTimeGouacheSound = Time::time;
    }
    GoogleAnalyticsSingleton::Instance().LogEvent("SwitchColor_" + pNewGouache.colorName);
    for (Gouache* gouache : tabGouaches) gouache->SetIsSelected(gouache == &pNewGouache);
}

void MenuInGame::ResetGouacheSelectionnableState(bool instant) {
    CollectGouaches();
    for (Gouache* gouache : tabGouaches) gouache->UpdateColor(instant);
}

void MenuInGame::DisableAllButColorAtIndex(int pIndex) {
    CollectGouaches();
    // The warning does not return: an index such as -1 matches no i in the loop below, which
    // therefore disables every pot. With five pots, index 2 enables pot 2 and disables 0, 1, 3 and
    // 4.
    if (pIndex < 0 || pIndex >= static_cast<int>(tabGouaches.size())) {
        Log::Warning("MenuInGame: no paint pot " + std::to_string(pIndex) + "; every pot is covered");
    }
    for (int i = 0; i < static_cast<int>(tabGouaches.size()); ++i) tabGouaches[i]->SetIsEnabled(i == pIndex, false);
}

void MenuInGame::EnableAllColors() {
    CollectGouaches();
    for (Gouache* gouache : tabGouaches) gouache->SetIsEnabled(true, false);
}

Gouache& MenuInGame::GetGouacheAt(int pIndex) {
    CollectGouaches();
    if (pIndex < 0 || pIndex >= static_cast<int>(tabGouaches.size())) {
        throw std::out_of_range("MenuInGame::GetGouacheAt: no paint pot " + std::to_string(pIndex));
    }
    return *tabGouaches[pIndex];
}
