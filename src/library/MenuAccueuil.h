#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "account/KidLibrary.h"
#include "engine/Component.h"

class ControllerMenu;
class DrawingItem;
class NewDrawingButton;
class NewTutoButton;
class Object;

// The home screen: the current kid's free drawings and tutorial drawings as
// two rows of thumbnails, each led by its new button and filled up with more
// of them, and the seasonal logo. The rows are rebuilt from the kid's lists
// after every change; the lists are the source of truth.
//
// Each row holds a copy of the kid's records, taken from the kid library at
// every rebuild (the library owns them: every change goes through it, and its
// change notice rebuilds the rows), and shows them as
// entries: its new button, the readable records, then filler buttons. Only
// the entries on screen and a page either side exist as objects
// (RecycledRow), so a kid with thousands of drawings costs no more objects
// than one with ten.
//
// A record that does not read (an edit count or a grid string that does not
// parse) is left out of the row with a warning, and kept at its place in the
// kid's list: nothing is lost.
class MenuAccueuil : public Component {
public:
    // Build one item under the given row (the layout's templates).
    std::function<DrawingItem&(Object&)> drawingItemTemplate;
    std::function<NewDrawingButton&(Object&)> newDrawingButtonTemplate;
    std::function<NewTutoButton&(Object&)> newTutoButtonTemplate;
    Object* LibertyContentParent = nullptr;
    Object* TutoContentParent = nullptr;
    Object* panDashboard = nullptr;
    Object* logoNormal = nullptr;
    Object* logoNoel = nullptr;
    Object* logoEaster = nullptr;
    Object* logoHalloween = nullptr;
    ControllerMenu* controllerMenu = nullptr;
    // Records shown in the free row (0) and the tutorial row (1).
    std::array<int, 2> _numDrawings{0, 0};
    // Items one screen shows in a row.
    int fittingCount = 3;

    void Show();
    void Hide();
    void RefreshDrawingList();
    // Whether the current kid's lists differ from the rows (a server answer brought drawings).
    bool RowsAreBehind() const;
    void AddItem(const std::string& pChaine, bool pInsertInFirstPosition, bool isNewDrawing, Object& parent);
    void SendItemToFirstPosition(DrawingItem& pItem);
    void SaveList();
    void SelectDrawing(DrawingItem& pItem);
    void RemoveCorrespondingDrawingItem(const DrawingItem& toBeRemoved, const Object& parent);
    void ResetScrolls();
    void UpdateLegacyList();

    // The drawing items of a row in screen order, shown or not with the row
    // (items hidden themselves or being destroyed left out): those built now.
    static std::vector<DrawingItem*> ItemsOf(const Object& pRow);
    // Every record the row shows, in screen order, built or not.
    std::vector<std::string> ShownRecords(const Object& pRow) const;
    Object* ShownLogo() const;

    void Awake() override;
    void OnDestroy() override;

private:
    // One row's records and the entries that show them.
    struct RowModel {
        Object* content = nullptr;
        RecordList lstRecords;
        // Indices in lstRecords of the readable records, in order.
        std::vector<int> lstShown;
        int fillers = 0;
    };

    void ShowSeasonalLogo();
    RowModel* ModelOf(const Object& pRow);
    const RowModel* ModelOf(const Object& pRow) const;
    void SetUpRow(RowModel& pModel, Object* pContent);
    // Rebuilds the row's entries from its records.
    void RebuildRow(RowModel& pModel);
    Object& BindEntry(RowModel& pModel, int pEntry, Object* pReuse);
    template <typename Button>
    Object& BindButton(Object& pRow, const std::function<Button&(Object&)>& pTemplate, Object* pReuse);
    KidLibrary::Shelf ShelfOf(const Object& pRow) const;
    void FindManagedDrawing(const std::string& pRecord, Object* pRow);

    RowModel liberty;
    RowModel tuto;
    KidLibrary::ObserverId libraryObserver = 0;
};