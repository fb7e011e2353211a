#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

class ItemTutoEditor;
class Object;

// One category row of the tutorial menu: the ids it lists, in display order,
// and when it is shown (seasons, Android).
class ListCategoryTutorial : public Component {
public:
    std::vector<std::string> tabDrawingIds;
    std::vector<ItemTutoEditor*> lstItems;
    bool androidOnly = false;
    bool seasonChristmas = false;
    bool seasonEaster = false;
    bool seasonHalloween = false;
    bool seasonSpring = false;

    // A category of Christmas, Easter or Halloween shows only in one of its
    // seasons; any other always shows.
    bool InSeasonForDrawings() const;
    // Moves the entries of this category's ids from pLstTutoItems into its
    // "Content" row, in the order of the ids.
    void AssignTutorials(std::vector<ItemTutoEditor*>& pLstTutoItems);

    Object* Content() const;
};
