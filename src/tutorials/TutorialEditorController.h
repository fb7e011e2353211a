#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"

class Grille;
class GrilleController;
class ItemTutoEditor;
class Object;
class StepsController;
class UIFade;

// The authoring screen's tutorial list: loads the author's tutorial file,
// creates and deletes tutorials, hands the selected one to the step panel and
// writes the whole list back after every change and when the editor quits.
// Lines it cannot edit (malformed, or for a grid the screen lacks) are kept
// as they stand, in their place, and written back unchanged.
class TutorialEditorController : public Component {
public:
    static constexpr float panelFadeTime = 0.2f;
    static constexpr float panelSmallScale = 0.75f;
    static constexpr float panelLargeScale = 1.25f;

    GrilleController* grilleController = nullptr;
    StepsController* stepsController = nullptr;
    UIFade* panNewTuto = nullptr;
    // Builds one entry under the given container; set by the layout.
    std::function<ItemTutoEditor&(Object&)> templateItemTutoEditor;
    Object* contentTutoItems = nullptr;

    void Start() override;
    // Writes the file once per frame in which the tutorials changed.
    void Update() override;

    void LoadTutorials();
    void ShowNewTutoPanel();
    void CancelNewTutoPanel();
    void CreateTuto(Grille& pGrille);
    ItemTutoEditor& CreateTutoItem();
    // None: no tutorial is selected.
    void OnTutoItemSelected(ItemTutoEditor* pSelectedItem);
    void OnItemTutoDeleted(ItemTutoEditor& pItemDeleted);
    // Writes every tutorial of the list, in list order; false when the file
    // cannot be written (the old one is then left as it was).
    bool OnApplicationQuit();
    // The same write, at any time, quietly unless it fails (it runs after every change).
    bool SaveTutorials();

    // The entries shown in the list, in list order.
    std::vector<ItemTutoEditor*> TutoItems() const;

    // The lines kept as they stand, in file order.
    std::vector<std::string> KeptLines() const;

private:
    // A line the editor cannot edit, written back after the entry it followed
    // (none: before every entry).
    struct KeptLine {
        const ItemTutoEditor* after = nullptr;
        std::string text;
    };

    void KeepLine(const std::string& pText, const std::string& pFault, int pNumber);
    std::optional<std::string> GrilleFault(const std::string& pLine);
    std::string FileText() const;
    void SlideStepPanel(bool pShown);
    void HideEveryGrille();

    std::vector<KeptLine> lstKeptLines;
    bool tutorialsChanged = false;
};
