#pragma once

#include <functional>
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
// writes the whole list back when the editor quits.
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

    // The entries shown in the list, in list order.
    std::vector<ItemTutoEditor*> TutoItems() const;

private:
    void SlideStepPanel(bool pShown);
    void HideEveryGrille();
};
