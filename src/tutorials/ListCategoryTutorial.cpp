/*
 * Decides whether a category is in season and fills its row from a list shared by the categories.
 * Entries it takes leave that list, so the first category to ask for an id gets it and the caller
 * sees what is left over.
 */
#include "tutorials/ListCategoryTutorial.h"

#include "account/AppSettings.h"
#include "engine/ClassExtensions.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "tutorials/ItemTutoEditor.h"

bool ListCategoryTutorial::InSeasonForDrawings() const {
    if ((AppSettings::isSpring && seasonSpring) || (AppSettings::isEaster && seasonEaster) ||
        (AppSettings::isChristmas && seasonChristmas) || (AppSettings::isHalloween && seasonHalloween)) {
        return true;
    }
    // Spring is not tested here: a category with only seasonSpring shows all year, while one for
    // Christmas and spring shows in either season.
    return !seasonChristmas && !seasonEaster && !seasonHalloween;
}

void ListCategoryTutorial::AssignTutorials(std::vector<ItemTutoEditor*>& pLstTutoItems) {
    lstItems.clear();
    Object* content = Content();
    if (!content) {
        Log::Error("ListCategoryTutorial: category \"" + GetObject().name + "\" has no Content row");
        return;
    }
    // The outer loop runs over the ids, so ids b, a give the row b, a even when the entries came
    // as a, b.
    for (const auto& id : tabDrawingIds) {
        for (auto at = pLstTutoItems.begin(); at != pLstTutoItems.end();) {
            ItemTutoEditor* item = *at;
            if (item->tutoData->id != id) {
                ++at;
                continue;
            }
            item->GetObject().SetParent(content);
            item->GetObject().localScale = {1, 1, 1};
            lstItems.push_back(item);
            at = pLstTutoItems.erase(at);
        }
    }
}

Object* ListCategoryTutorial::Content() const { return ClassExtensions::FindGrandChild(GetObject(), "Content"); }
