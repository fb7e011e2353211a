#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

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
// A record that does not read (an edit count or a grid string that does not
// parse) is left out of the row with a warning, and kept in the kid's list
// (at its end) when the rows are written back: nothing is lost.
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
    DrawingItem& AddItem(const std::string& pChaine, bool pInsertInFirstPosition, bool isNewDrawing, Object& parent);
    void SendItemToFirstPosition(DrawingItem& pItem);
    void SaveList();
    void SelectDrawing(DrawingItem& pItem);
    void RemoveCorrespondingDrawingItem(const DrawingItem& toBeRemoved, const Object& parent);
    void ResetScrolls();
    void UpdateLegacyList();

    // The drawing items of a row in screen order, shown or not with the row
    // (items hidden themselves or being destroyed left out).
    static std::vector<DrawingItem*> ItemsOf(const Object& pRow);
    Object* ShownLogo() const;

    void Awake() override;

private:
    // The drawing the manage screen (or an edit) works on, found again among
    // the rebuilt items so that it never points at a destroyed one.
    struct ManagedDrawing {
        std::string record;
        Object* row = nullptr;
    };
    ManagedDrawing RememberManagedDrawing() const;
    void FindManagedDrawing(const ManagedDrawing& pManaged);

    void ShowSeasonalLogo();
    void AddRowsToList(Object& pRow, const std::vector<std::string>& pLstRecords, int& pCount);
    void RefreshContext();
    template <typename Button>
    void AddButtons(Object& pRow, const std::function<Button&(Object&)>& pTemplate, int pRecords);
    static std::vector<std::string> CollectRecords(const Object& pRow);
    static void KeepUnreadable(const std::vector<std::string>& pOld, std::vector<std::string>& pNew);
};
