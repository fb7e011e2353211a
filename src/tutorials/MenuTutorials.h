#pragma once

#include <functional>

#include "engine/Component.h"

class ItemTutoEditor;
class Object;
class TutoData;

// The tutorial selection screen: one row of tutorial icons per category,
// built once from the tutorial file (the TutorialDataLoading beside it).
class MenuTutorials : public Component {
public:
    static constexpr float firstCategoryY = 1760.0f;

    // Builds one entry under the given object; set by the layout.
    std::function<ItemTutoEditor&(Object&)> templateItemTutoEditor;
    // The screen flow's start of a tutorial; set by the layout that owns the flow.
    std::function<void(const TutoData&)> startTutorial;

    void LoadCategories();
    void Show();
    void Hide();
    ItemTutoEditor& CreateTutoItem();
    void OnTutoItemSelected(ItemTutoEditor& pSelectedItem);

    // Whether hidden categories for Android may show; the device says it.
    static bool RunsOnAndroid();
};
