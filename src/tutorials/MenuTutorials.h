#pragma once

#include <functional>

#include "engine/Component.h"

class GrilleController;
class ItemTutoEditor;
class Object;

// The tutorial selection screen: one row of tutorial icons per category,
// built once from the tutorial file (the TutorialDataLoading beside it).
class MenuTutorials : public Component {
public:
    static constexpr float firstCategoryY = 1760.0f;

    // Builds one entry under the given object; set by the layout.
    std::function<ItemTutoEditor&(Object&)> templateItemTutoEditor;
    // The grids the tutorials are played on; a tutorial of a size none of
    // them has is left out of the menu. Set by the layout.
    GrilleController* grilleController = nullptr;

    void LoadCategories();
    void Show();
    void Hide();
    ItemTutoEditor& CreateTutoItem();
    // Starts the tapped entry's tutorial through the ControllerMenu above the menu.
    void OnTutoItemSelected(ItemTutoEditor& pSelectedItem);

    // Whether hidden categories for Android may show; the device says it.
    static bool RunsOnAndroid();

private:
    bool HasGrilleFor(const ItemTutoEditor& pItem);
};
