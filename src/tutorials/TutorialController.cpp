/*
 * Runs a tutorial step by step, driven by the drawing input's change notifications. StartTuto
 * stores the data and lets a routine open the first step one frame later; NextStep then fills
 * lstTrianglesRemaining, and StartStep prepares the pots and the grid. Painting takes indices out
 * of that list, undo puts them back, and an empty list leads to the next step or to
 * TutorialCompleted. Whether tutoData holds a value is the sole sign that a tutorial is running,
 * so code that may run after StopTuto checks IsInTutorial first.
 */
#include "tutorials/TutorialController.h"

#include <algorithm>
#include <random>

#include "account/GoogleAnalyticsSingleton.h"
#include "canvas/DessinController.h"
#include "canvas/Gouache.h"
#include "canvas/Grille.h"
#include "canvas/MenuInGame.h"
#include "canvas/Triangle.h"
#include "canvas/TrianglesChanged.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ParticleBurst.h"
#include "engine/Random.h"
#include "services/WiseSoundManager.h"

void TutorialController::Awake() {
    dessinController = GetObject().GetComponent<DessinController>();
    if (!dessinController) {
        Log::Error("TutorialController: no drawing input beside the player");
        return;
    }
    dessinController->AddTrianglesChangedObserver([this](const TrianglesChanged& pChanges) { OnTrianglesChanged(pChanges); });
    // The lit cells are bare paper: undoing down to them wakes no music layer.
    dessinController->lstPaperColors.push_back(litColor);
}

void TutorialController::StartTuto(const TutoData& pTutoData, Grille& pGrille) {
    tutoData = pTutoData;
    currentTutoGrille = &pGrille;
    // NextStep increments before it reads, so -1 makes step 0 the first one.
    indexCurrentStep = -1;
    StartRoutine(NextStepAfterOneFrame(), "NextStep");
}

Routine TutorialController::NextStepAfterOneFrame() {
    co_await NextFrame{};
    // StopTuto may have been called during the wait.
    if (IsInTutorial()) NextStep();
}

void TutorialController::OnTrianglesChanged(const TrianglesChanged& pChanges) {
    if (!IsInTutorial()) return;
    if (pChanges.cause == ChangeCause::Paint) {
        for (const TriangleChange& change : pChanges.lstChanges) OnTriangleDrawn(*change.triangle);
    } else if (pChanges.cause == ChangeCause::Undo || pChanges.cause == ChangeCause::Redo) {
        FollowUndoOrRedo(pChanges);
    }
}

void TutorialController::FollowUndoOrRedo(const TrianglesChanged& pChanges) {
    // Between StartTuto and the first NextStep the index is still -1, which must not reach
    // lstSteps.
    if (indexCurrentStep < 0 || indexCurrentStep >= static_cast<int>(tutoData->lstSteps.size())) return;
    // Undo never reaches back before the step: what it touches are this step's cells.
    const std::vector<int32_t> playable = PlayableTriangles(*tutoData->lstSteps[indexCurrentStep]);
    for (const TriangleChange& change : pChanges.lstChanges) {
        const int32_t index = change.triangle->TriangleIndex();
        if (std::find(playable.begin(), playable.end(), index) == playable.end()) continue;
        const auto found = std::find(lstTrianglesRemaining.begin(), lstTrianglesRemaining.end(), index);
        const bool unpainted = change.newColor == litColor;
        // The index is added only when absent. A duplicate would survive the single erase done
        // when the cell is painted, and the step could never finish. For example, with cells 4 and
        // 7 and only 7 remaining, undoing 4 gives {7, 4}, and redoing it gives {7} again.
        if (unpainted && found == lstTrianglesRemaining.end()) lstTrianglesRemaining.push_back(index);
        if (!unpainted && found != lstTrianglesRemaining.end()) lstTrianglesRemaining.erase(found);
    }
    if (lstTrianglesRemaining.empty()) NextStep();
}

void TutorialController::OnTriangleDrawn(Triangle& pTriangle) {
    // One change can carry several triangles, and an earlier one may already have completed the
    // tutorial.
    if (!IsInTutorial()) return;
    const auto found = std::find(lstTrianglesRemaining.begin(), lstTrianglesRemaining.end(), pTriangle.TriangleIndex());
    // Painting over a cell already done, or one outside the step, does not count.
    if (found == lstTrianglesRemaining.end()) return;
    lstTrianglesRemaining.erase(found);
    if (lstTrianglesRemaining.empty()) NextStep();
}

// Loops until a step has something to paint. If step 0 has no playable triangle and step 1 has
// three, the index goes from -1 to 0 and on to 1 in one call. A tutorial with no steps completes
// at once.
void TutorialController::NextStep() {
    if (!IsInTutorial()) return;
    while (true) {
        ++indexCurrentStep;
        if (indexCurrentStep >= static_cast<int>(tutoData->lstSteps.size())) {
            TutorialCompleted();
            // TutorialCompleted has reset tutoData by now, so another turn of the loop would read
            // an empty optional.
            return;
        }
        const TutoDataStep& step = *tutoData->lstSteps[indexCurrentStep];
        lstTrianglesRemaining = PlayableTriangles(step);
        if (!lstTrianglesRemaining.empty()) {
            StartStep(step);
            return;
        }
        Log::Info("TutorialController: step " + std::to_string(indexCurrentStep) + " of \"" + tutoData->id +
                  "\" has no triangle to paint and is skipped");
    }
}

// On a grid of 10 triangles, {3, 3, 12, 5} becomes {3, 5}. An index kept although the grid lacks
// it could never be painted, and would hold the step open for good. Without a grid the result is
// empty.
std::vector<int32_t> TutorialController::PlayableTriangles(const TutoDataStep& pStep) const {
    const int count = currentTutoGrille ? currentTutoGrille->Count() : 0;
    std::vector<int32_t> playable;
    for (int32_t index : pStep.lstTriangleIndex) {
        if (index < 0 || index >= count) {
            Log::Warning("TutorialController: \"" + tutoData->id + "\" names triangle " + std::to_string(index) +
                         ", which its grid does not have");
            continue;
        }
        if (std::find(playable.begin(), playable.end(), index) == playable.end()) playable.push_back(index);
    }
    return playable;
}

void TutorialController::StartStep(const TutoDataStep& pStep) {
    WiseSoundManager::Instance().PlaySound("UI_TutoStepValidation");
    if (menuInGame) {
        menuInGame->DisableAllButColorAtIndex(pStep.colorIndex);
        const int potCount = static_cast<int>(menuInGame->tabGouaches.size());
        // An unknown colour only skips the pot selection; the step still starts.
        if (pStep.colorIndex >= 0 && pStep.colorIndex < potCount) {
            menuInGame->GetGouacheAt(pStep.colorIndex).Select(true);
        } else {
            Log::Warning("TutorialController: \"" + tutoData->id + "\" names colour " + std::to_string(pStep.colorIndex) +
                         ", which the palette does not have");
        }
    }
    LightStepTriangles();
    // Undo goes back to the start of this step, no further.
    if (dessinController) dessinController->history.Clear();
}

// Sets the enabled state of the whole grid, which also undoes the previous step's choice. A cell
// painted in an earlier step and listed again here goes back to litColor. The grid pointer needs
// no test: without a grid no triangle is playable, and StartStep is not reached.
void TutorialController::LightStepTriangles() {
    for (Triangle* triangle : *currentTutoGrille) {
        const bool toPaint = std::find(lstTrianglesRemaining.begin(), lstTrianglesRemaining.end(),
                                       triangle->TriangleIndex()) != lstTrianglesRemaining.end();
        triangle->SetIsEnabled(toPaint);
        if (toPaint) triangle->SetColor(litColor, false);
    }
}

void TutorialController::TutorialCompleted() {
    // The id has to be read before StopTuto discards tutoData.
    GoogleAnalyticsSingleton::Instance().LogEvent("TutorialCompleted_" + tutoData->id);
    StopTuto();
    WiseSoundManager::Instance().PlaySound("UI_TutoFinish");
    if (starParticles) {
        // The stars burst over the finished picture.
        if (currentTutoGrille) starParticles->GetObject().SetPosition(currentTutoGrille->GetObject().Position());
        starParticles->Play();
    }
    if (dessinController) {
        // The finished picture stays finished; what is painted after it can be undone.
        dessinController->history.Clear();
        dessinController->StartSaveButtonAnimationNow();
    }
    if (menuInGame) menuInGame->ResetGouacheSelectionnableState(false);
    StartRoutine(ColourStarsAfterOneFrame(), "ColourStars");
}

Routine TutorialController::ColourStarsAfterOneFrame() {
    co_await NextFrame{};
    // An empty colour list must stop here, since size() - 1 would wrap around to a huge upper
    // bound below. The bounds are inclusive: three colours give picks from 0 to 2.
    if (!starParticles || tabParticleColors.empty()) co_return;
    std::mt19937 random{Random::NextSeed()};
    std::uniform_int_distribution<size_t> pick(0, tabParticleColors.size() - 1);
    std::vector<Particle> particles = starParticles->Particles();
    if (static_cast<int>(particles.size()) > starParticles->maxParticles) particles.resize(starParticles->maxParticles);
    for (Particle& particle : particles) {
        const Color& chosen = tabParticleColors[pick(random)];
        particle.color = Color::FromBytes(ToByte(chosen.r), ToByte(chosen.g), ToByte(chosen.b), ToByte(chosen.a));
    }
    // The recolouring was done on a copy, so it has to be handed back.
    starParticles->SetParticles(std::move(particles));
}

// Also works when no tutorial is running. currentTutoGrille is kept, which lets TutorialCompleted
// place the stars afterwards, but it means the grid must still exist whenever this is called.
void TutorialController::StopTuto() {
    if (dessinController) dessinController->InvalidateCurrentInputs();
    if (currentTutoGrille) {
        for (Triangle* triangle : *currentTutoGrille) triangle->SetIsEnabled(true);
    }
    tutoData.reset();
    if (menuInGame) menuInGame->EnableAllColors();
}

std::uint8_t TutorialController::ToByte(float pComponent) {
    // Adding 0.5 before the cast, which truncates, rounds to the nearest byte: 0.98 gives 249.9,
    // then 250.4, then 250. Clamping first keeps the result within 0 to 255.
    return static_cast<std::uint8_t>(std::clamp(pComponent, 0.0f, 1.0f) * 255.0f + 0.5f);
}
