/*
 * Builds the tutorial menu from text lines and starts the tutorial that is tapped. Each line
 * becomes an entry, kept only if a grid of its size exists; the categories then take their entries
 * from the common list and are stacked downwards. A tap comes back through the selection observer
 * added at creation and goes to the ControllerMenu above.
 */
#include "tutorials/MenuTutorials.h"

#include <algorithm>
#include <cctype>
#include <ios>
#include <vector>

#include "account/GoogleAnalyticsSingleton.h"
#include "canvas/GrilleController.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/RectLayout.h"
#include "library/ControllerMenu.h"
#include "tutorials/ItemTutoEditor.h"
#include "tutorials/ListCategoryTutorial.h"
#include "tutorials/TutorialDataLoading.h"
#include "ui/DisableForPlatform.h"

void MenuTutorials::LoadCategories() {
    std::vector<ItemTutoEditor*> lstItems;
    try {
        const TutorialDataLoading* loading = GetObject().GetComponent<TutorialDataLoading>();
        const auto lines = loading ? loading->ReadData() : std::vector<std::string>{};
        for (const auto& line : lines) {
            ItemTutoEditor& item = CreateTutoItem();
            item.Load(line);
            item.SetIsSelected(false);
            if (HasGrilleFor(item)) {
                lstItems.push_back(&item);
            } else {
                item.GetObject().Destroy();
            }
        }
    } catch (const std::ios_base::failure& error) {
        // A file that cannot be read costs only a warning; the category rows are still laid out
        // below.
        Log::Warning(std::string("MenuTutorials: no tutorials read: ") + error.what());
    }
    float y = firstCategoryY;
    for (ListCategoryTutorial* category : GetObject().GetComponentsInChildren<ListCategoryTutorial>(true)) {
        Object& row = category->GetObject();
        // Hidden rows skip the placing below, so they leave no gap, and take no entries.
        if ((category->androidOnly && !RunsOnAndroid()) || !category->InSeasonForDrawings()) {
            row.SetActive(false);
            continue;
        }
        row.localPosition = {0, y, 0};
        category->AssignTutorials(lstItems);
        // The next row starts lower by this row's height: after a first row of 300 at 1760, it
        // sits at 1460.
        y -= RectLayout::Size(row).y;
    }
    // What remains belongs to no shown category, including entries listed only by a hidden one.
    for (ItemTutoEditor* item : lstItems) item->GetObject().Destroy();
}

bool MenuTutorials::HasGrilleFor(const ItemTutoEditor& pItem) {
    const auto& tuto = *pItem.tutoData;
    // Without a grid controller there is nothing to check against, so every entry is kept.
    if (!grilleController || grilleController->FindGrille(tuto.largeur, tuto.hauteur)) return true;
    Log::Warning("MenuTutorials: \"" + tuto.id + "\" is left out: no grid of " + std::to_string(tuto.largeur) + "x" +
                 std::to_string(tuto.hauteur) + " to play it on");
    return false;
}

void MenuTutorials::Show() {
    GetObject().SetActive(true);
    GoogleAnalyticsSingleton::Instance().LogScreen("SelectionTuto");
}

void MenuTutorials::Hide() { GetObject().SetActive(false); }

ItemTutoEditor& MenuTutorials::CreateTutoItem() {
    ItemTutoEditor& item = templateItemTutoEditor(GetObject());
    item.AddSelectionObserver([this](ItemTutoEditor& pItem) { OnTutoItemSelected(pItem); });
    return item;
}

void MenuTutorials::OnTutoItemSelected(ItemTutoEditor& pSelectedItem) {
    // A shared pointer of its own keeps the tutorial alive until the event is logged, even if
    // starting it removes the entry.
    const auto tuto = pSelectedItem.GetTutoData();
    if (ControllerMenu* controllerMenu = GetObject().GetComponentInParent<ControllerMenu>()) {
        controllerMenu->StartTutorial(*tuto);
    } else {
        Log::Error("MenuTutorials: no ControllerMenu above the menu to start \"" + tuto->id + "\"");
    }
    GoogleAnalyticsSingleton::Instance().LogEvent("TutorialStarted_" + tuto->id);
}

bool MenuTutorials::RunsOnAndroid() { return DisableForPlatform::RunsOn("android"); }
