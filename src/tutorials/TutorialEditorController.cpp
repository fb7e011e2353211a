/*
 * Keeps the list of editable tutorials in step with the author's file. LoadTutorials turns each
 * usable line into an entry and parks the others in lstKeptLines, tied to the entry they follow;
 * FileText merges the two back in that order. Changes only set tutorialsChanged, which Update
 * turns into a single SaveTutorials call per frame. Selection goes through OnTutoItemSelected,
 * which shows the matching grid and hands the entry to stepsController.
 */
#include "tutorials/TutorialEditorController.h"

#include <algorithm>
#include <fstream>
#include <ios>

#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "tutorials/ItemTutoEditor.h"
#include "tutorials/StepsController.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialDataLoading.h"
#include "ui/UIFade.h"
#include "ui/UISlide.h"

void TutorialEditorController::Start() {
    if (stepsController) stepsController->AddTutoChangedObserver([this] { tutorialsChanged = true; });
    LoadTutorials();
}

void TutorialEditorController::Update() {
    if (!tutorialsChanged) return;
    // The flag is cleared whatever the write returns, so a failed save is tried again at the next
    // change or by OnApplicationQuit.
    tutorialsChanged = false;
    SaveTutorials();
}

void TutorialEditorController::LoadTutorials() {
    const TutorialDataLoading* loading = GetObject().GetComponent<TutorialDataLoading>();
    if (!loading) {
        Log::Error("TutorialEditorController: no tutorial file reader beside the editor");
        return;
    }
    try {
        for (const auto& line : loading->ReadAllLines()) {
            // The reader's own fault comes first, so GrilleFault only ever parses a well-formed
            // line.
            const auto fault = line.fault ? line.fault : GrilleFault(line.text);
            if (fault) {
                KeepLine(line.text, *fault, line.number);
                continue;
            }
            ItemTutoEditor& item = CreateTutoItem();
            item.Load(line.text);
            item.SetIsSelected(false);
        }
    } catch (const std::ios_base::failure& error) {
        Log::Warning(std::string("TutorialEditorController: starting with no tutorial: ") + error.what());
    }
}

void TutorialEditorController::KeepLine(const std::string& pText, const std::string& pFault, int pNumber) {
    const auto items = TutoItems();
    // The last entry at this moment is the one the line follows. For a file with A, a bad line and
    // B, the bad line is tied to A; a bad line ahead of A is tied to null.
    lstKeptLines.push_back({items.empty() ? nullptr : items.back(), pText});
    Log::Warning("TutorialEditorController: line " + std::to_string(pNumber) + " cannot be edited (" + pFault +
                 "); it is kept and written back unchanged: " + pText);
}

std::optional<std::string> TutorialEditorController::GrilleFault(const std::string& pLine) {
    const TutoData tuto(pLine);
    // Without a grilleController no size can be checked, and the line is accepted as editable.
    if (!grilleController || grilleController->FindGrille(tuto.largeur, tuto.hauteur)) return std::nullopt;
    return "no grid of " + std::to_string(tuto.largeur) + "x" + std::to_string(tuto.hauteur) + " on this screen";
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
    // The entry is filled in before it is selected, because OnTutoItemSelected reads its tutoData
    // to find the grid.
    item.InitializeAsNew(pGrille);
    item.Select();
    tutorialsChanged = true;
}

// Loaded and new entries are both built here, so that both report their selection and deletion to
// this controller. contentTutoItems and templateItemTutoEditor must be set by then.
ItemTutoEditor& TutorialEditorController::CreateTutoItem() {
    ItemTutoEditor& item = templateItemTutoEditor(*contentTutoItems);
    item.GetObject().localScale = {1, 1, 1};
    item.AddSelectionObserver([this](ItemTutoEditor& pItem) { OnTutoItemSelected(&pItem); });
    item.AddDeleteObserver([this](ItemTutoEditor& pItem) { OnItemTutoDeleted(pItem); });
    return item;
}

void TutorialEditorController::OnTutoItemSelected(ItemTutoEditor* pSelectedItem) {
    Grille* grille = nullptr;
    for (ItemTutoEditor* item : TutoItems()) {
        // The whole list is walked so that the previous entry loses its mark in the same pass; a
        // null selection unmarks them all and leaves grille null.
        item->SetIsSelected(item == pSelectedItem);
        if (item == pSelectedItem && grilleController) grille = grilleController->ShowGrille(*item->tutoData);
    }
    // Tutorials of other sizes are kept as lines at load, so a selected entry always has its grid.
    if (pSelectedItem && grille && grille->largeur == pSelectedItem->tutoData->largeur &&
        grille->hauteur == pSelectedItem->tutoData->hauteur) {
        SlideStepPanel(true);
        if (stepsController) stepsController->RefreshForTutoSelected(*pSelectedItem, *grille);
        return;
    }
    // Reached when nothing is selected or no grid of the right size was shown. The step panel
    // closes, stepsController lets go of its tutorial and the grids are hidden.
    SlideStepPanel(false);
    if (stepsController) {
        stepsController->SlidePalette(false);
        stepsController->ForgetTuto();
    }
    HideEveryGrille();
}

void TutorialEditorController::OnItemTutoDeleted(ItemTutoEditor& pItemDeleted) {
    if (pItemDeleted.IsSelected() || (stepsController && stepsController->currentTutoItem == &pItemDeleted)) {
        // Deselecting makes stepsController forget the entry before it goes away.
        OnTutoItemSelected(nullptr);
    }
    const auto items = TutoItems();
    const auto found = std::find(items.begin(), items.end(), &pItemDeleted);
    // The kept lines of the deleted entry pass to its predecessor: deleting B from A, B, kept, C
    // ties the kept line to A. With no predecessor they are tied to null and move to the head of
    // the file.
    const ItemTutoEditor* before = found == items.begin() || found == items.end() ? nullptr : *(found - 1);
    for (KeptLine& kept : lstKeptLines) {
        // FileText matches kept lines by this pointer, so a line still tied to a deleted entry
        // would vanish from the file.
        if (kept.after == &pItemDeleted) kept.after = before;
    }
    tutorialsChanged = true;
}

bool TutorialEditorController::OnApplicationQuit() {
    if (!SaveTutorials()) return false;
    // The reader is used here without a null test because SaveTutorials returns true only when it
    // found one.
    Log::Info("TutorialEditorController: " + std::to_string(TutoItems().size()) + " tutorials written to " +
              GetObject().GetComponent<TutorialDataLoading>()->GetWriteDataPath().string());
    return true;
}

bool TutorialEditorController::SaveTutorials() {
    const TutorialDataLoading* loading = GetObject().GetComponent<TutorialDataLoading>();
    if (!loading) return false;
    const std::string text = FileText();
    const auto path = loading->GetWriteDataPath();
    // The text goes to a sibling file first, so the tutorial file itself is never truncated for
    // writing; only the rename replaces it.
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
    // The end of the block above has closed the stream before the rename. This overload reports
    // failure through error instead of throwing.
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        Log::Error("TutorialEditorController: cannot replace " + path.string() + ": " + error.message());
        return false;
    }
    return true;
}

std::string TutorialEditorController::FileText() const {
    std::string text;
    const auto add = [&text](const std::string& pLine) {
        // The line end goes in front of each line but the first, so the text does not end with
        // one.
        if (!text.empty()) text += "\n";
        text += pLine;
    };
    const auto addKeptAfter = [&](const ItemTutoEditor* pItem) {
        for (const KeptLine& kept : lstKeptLines) {
            if (kept.after == pItem) add(kept.text);
        }
    };
    // Kept lines tied to null precede the first entry. With x tied to null and y tied to A, the
    // entries A and B are written as x, A, y, B. Lines tied to the same entry stay in the order of
    // lstKeptLines.
    addKeptAfter(nullptr);
    for (ItemTutoEditor* item : TutoItems()) {
        add(item->tutoData->ToString());
        addKeptAfter(item);
    }
    return text;
}

std::vector<std::string> TutorialEditorController::KeptLines() const {
    std::vector<std::string> lines;
    for (const KeptLine& kept : lstKeptLines) lines.push_back(kept.text);
    return lines;
}

std::vector<ItemTutoEditor*> TutorialEditorController::TutoItems() const {
    std::vector<ItemTutoEditor*> items;
    if (!contentTutoItems) return items;
    for (const auto& child : contentTutoItems->Children()) {
        // A destroyed entry can still be among the children; listing it would write a deleted
        // tutorial back to the file.
        if (child->IsDestroyed()) continue;
        if (auto* item = child->GetComponent<ItemTutoEditor>()) items.push_back(item);
    }
    return items;
}

void TutorialEditorController::SlideStepPanel(bool pShown) {
    if (!stepsController) return;
    Object& panel = stepsController->GetObject();
    UISlide* slide = panel.GetComponent<UISlide>();
    // Without a UISlide the panel is simply switched on or off. With one, it moves only when its
    // active state differs from the wanted one, so going from one tutorial to another does not
    // replay the entrance.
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
