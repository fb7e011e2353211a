#include "tutorials/TutorialEditorController.h"

#include <fstream>
#include <ios>

#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "tutorials/ItemTutoEditor.h"
#include "tutorials/StepsController.h"
#include "tutorials/TutorialDataLoading.h"
#include "ui/UIFade.h"
#include "ui/UISlide.h"

void TutorialEditorController::Start() { LoadTutorials(); }

void TutorialEditorController::LoadTutorials() {
    const TutorialDataLoading* loading = GetObject().GetComponent<TutorialDataLoading>();
    if (!loading) {
        Log::Error("TutorialEditorController: no tutorial file reader beside the editor");
        return;
    }
    try {
        for (const auto& line : loading->ReadData()) {
            ItemTutoEditor& item = CreateTutoItem();
            item.Load(line);
            item.SetIsSelected(false);
        }
    } catch (const std::ios_base::failure& error) {
        Log::Warning(std::string("TutorialEditorController: starting with no tutorial: ") + error.what());
    }
}

void TutorialEditorController::ShowNewTutoPanel() {
    if (panNewTuto) panNewTuto->FadeIn(panelFadeTime, panelSmallScale);
}

void TutorialEditorController::CancelNewTutoPanel() {
    if (panNewTuto) panNewTuto->FadeOut(panelFadeTime, panelSmallScale);
}

void TutorialEditorController::CreateTuto(Grille& pGrille) {
    if (panNewTuto) panNewTuto->FadeOut(panelFadeTime, panelLargeScale);
    ItemTutoEditor& item = CreateTutoItem();
    item.InitializeAsNew(pGrille);
    item.Select();
}

ItemTutoEditor& TutorialEditorController::CreateTutoItem() {
    ItemTutoEditor& item = templateItemTutoEditor(*contentTutoItems);
    item.GetObject().localScale = {1, 1, 1};
    item.AddSelectionObserver([this](ItemTutoEditor& pItem) { OnTutoItemSelected(&pItem); });
    item.AddDeleteObserver([this](ItemTutoEditor& pItem) { OnItemTutoDeleted(pItem); });
    return item;
}

void TutorialEditorController::OnTutoItemSelected(ItemTutoEditor* pSelectedItem) {
    for (ItemTutoEditor* item : TutoItems()) {
        item->SetIsSelected(item == pSelectedItem);
        if (item != pSelectedItem) continue;
        Grille* grille = grilleController ? grilleController->ShowGrille(*item->tutoData) : nullptr;
        if (!grille || grille->largeur != item->tutoData->largeur || grille->hauteur != item->tutoData->hauteur) {
            Log::Error("TutorialEditorController: no grid of " + std::to_string(item->tutoData->largeur) + "x" +
                       std::to_string(item->tutoData->hauteur) + " for \"" + item->tutoData->id + "\"");
            continue;
        }
        SlideStepPanel(true);
        if (stepsController) stepsController->RefreshForTutoSelected(*item, *grille);
    }
    if (pSelectedItem) return;
    SlideStepPanel(false);
    if (stepsController) stepsController->SlidePalette(false);
    HideEveryGrille();
}

void TutorialEditorController::OnItemTutoDeleted(ItemTutoEditor& pItemDeleted) {
    if (pItemDeleted.IsSelected()) OnTutoItemSelected(nullptr);
}

bool TutorialEditorController::OnApplicationQuit() {
    const TutorialDataLoading* loading = GetObject().GetComponent<TutorialDataLoading>();
    if (!loading) return false;
    std::string text;
    for (ItemTutoEditor* item : TutoItems()) {
        if (!text.empty()) text += "\n";
        text += item->tutoData->ToString();
    }
    const auto path = loading->GetWriteDataPath();
    auto temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            Log::Error("TutorialEditorController: cannot write " + temporary.string() + "; the tutorial file is unchanged");
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        Log::Error("TutorialEditorController: cannot replace " + path.string() + ": " + error.message());
        return false;
    }
    Log::Info("TutorialEditorController: " + std::to_string(TutoItems().size()) + " tutorials written to " + path.string());
    return true;
}

std::vector<ItemTutoEditor*> TutorialEditorController::TutoItems() const {
    std::vector<ItemTutoEditor*> items;
    if (!contentTutoItems) return items;
    for (const auto& child : contentTutoItems->Children()) {
        if (child->IsDestroyed()) continue;
        if (auto* item = child->GetComponent<ItemTutoEditor>()) items.push_back(item);
    }
    return items;
}

void TutorialEditorController::SlideStepPanel(bool pShown) {
    if (!stepsController) return;
    Object& panel = stepsController->GetObject();
    UISlide* slide = panel.GetComponent<UISlide>();
    if (!slide) {
        panel.SetActive(pShown);
    } else if (pShown != panel.ActiveSelf()) {
        if (pShown) slide->SlideIn(false);
        else slide->SlideOut(false);
    }
}

void TutorialEditorController::HideEveryGrille() {
    if (!grilleController) return;
    for (Grille* grille : grilleController->tabGrilles) grille->GetObject().SetActive(false);
}
