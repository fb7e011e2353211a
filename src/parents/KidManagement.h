#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

class DashboardController;
class InputField;
class KidData;
class KidNameEditor;
class KidNameItem;
class Object;

// The kid-management panel of the account page: the account's kids as a
// searchable list, with create, rename, delete (never the last kid) and select.
class KidManagement : public Component {
public:
    static constexpr float backDelay = 0.4f;

    // Builds one row under the list container (the layout's template).
    std::function<KidNameItem&(Object&)> itemTemplate;
    Object* content = nullptr;
    KidNameEditor* kidNameEditor = nullptr;
    DashboardController* dashboardController = nullptr;
    InputField* txtSearchField = nullptr;
    std::vector<KidNameItem*> lstKidItems;

    void RefreshFriendList();
    void RefreshSearchFilter();
    KidNameItem& CreateItem(std::shared_ptr<KidData> pKidData);
    void OnItemSelected(KidNameItem& pItem);
    void CreateNewKid();
    void OnCreatedNewKidConfirmed(const std::string& pNewName, bool pSuccess, bool pDelete);
    void DeleteItem(KidNameItem& pKidItem);
    Routine BackToMenuAfterSelection();
    // The row of pKid as the list stands: the same kid, else the one with its id, else its name.
    KidNameItem* RowOf(const std::shared_ptr<KidData>& pKid) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // The rows again after a server answer changed the kids; the current
    // kid's row is selected without a new chain (whose answer would do this again).
    void RefreshFromServer();

    int userDataObserver = 0;
    bool refreshingFromServer = false;
    // Whether this opening has selected the current kid (its chain sent); a
    // list still empty on opening selects once the server's kids came.
    bool openingSelected = false;
};
