/*
 * Ties one kid's shared record to the widgets of its row, on top of the press and tap handling of
 * ListItemAbstract. A tap reaches the row through Select(); a press is still tracked by the base,
 * but moves nothing here. Observers receive the row by reference and can read its record through
 * Kid().
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "parents/ListItemAbstract.h"

class Image;
class KidData;
class KidManagement;
class Label;

// One row of the kid list: the kid's name, its picture and edit button, in
// blue when selected and white when not.
class KidNameItem : public ListItemAbstract {
public:
    using StatusUpdateSelected = std::function<void(KidNameItem&)>;

    Image* imgBackground = nullptr;
    Image* imgKid = nullptr;
    Image* imgEdit = nullptr;
    Label* lblKidName = nullptr;
    bool isSelected = false;
    std::shared_ptr<KidData> kidData;
    KidManagement* kidManagement = nullptr;
    std::vector<StatusUpdateSelected> OnSelected;

    void Initialize(std::shared_ptr<KidData> pKidData, KidManagement* pKidManagement);
    void AddSelectedObserver(StatusUpdateSelected methode);
    void EditKid();
    void OnEditEnded(const std::string& pNewName, bool pSuccess, bool pDelete);

    // Returns a reference to the row's own pointer; copy it to keep the record beyond the row's
    // life.
    const std::shared_ptr<KidData>& Kid() const { return kidData; }
    bool IsSelected() const { return isSelected; }
    void SetIsSelected(bool pSelected);

    void Select() override;
    // The drag hooks are empty but required, as the base declares them pure virtual.
    void DragStart() override {}
    void UpdateDrag(Vector3) override {}
    void DragEnd() override {}
    void DragEnterUI() override {}
    void DragLeaveUI() override {}

private:
    void ApplyColours();
};
