/*
 * Copies the kid's two record lists into row models and lets each row's RecycledRow call back for
 * the entries it needs. Awake sets up the rows and migrates old records before the first rebuild,
 * then registers an observer with the kid library. From then on adding, replacing or deleting a
 * drawing touches only the library, and its notice comes back through RefreshDrawingList, which
 * recopies both lists. BindEntry turns an entry number into a button or a drawing through the
 * indices RebuildRow prepared. The manage screen points at an item of these rows, so each refresh
 * also finds that item again.
 */
#include "library/MenuAccueuil.h"

#include <algorithm>
#include <mutex>

#include "account/AccountManager.h"
#include "account/KidLibrary.h"
#include "account/AppSettings.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/ScrollView.h"
#include "library/ControllerMenu.h"
#include "library/DrawingItem.h"
#include "library/DrawingRecord.h"
#include "library/MenuGestion.h"
#include "library/NewDrawingButton.h"
#include "library/NewTutoButton.h"
#include "ui/MotionRandom.h"
#include "ui/RecycledRow.h"
#include "ui/ScrollBarGraphics.h"
#include "ui/TriggerAnimator.h"

// The order matters: fittingCount becomes each row's page size, the rows need their bindEntry
// before the first Rebuild, and the migration must run before the records are copied. The observer
// comes last, so no notice reaches rows that are not set up yet.
void MenuAccueuil::Awake() {
    fittingCount = ScrollBarGraphics::FittingItemCount(ScrollBarGraphics::ScreenAspect());
    // A template is a function, not a pointer, so this stands for it as any non-null pointer
    // would.
    CheckWiring("MenuAccueuil", {{"LibertyContentParent", LibertyContentParent}, {"TutoContentParent", TutoContentParent},
                                 {"drawingItemTemplate", drawingItemTemplate ? this : nullptr},
                                 {"controllerMenu", controllerMenu}});
    SetUpRow(liberty, LibertyContentParent);
    SetUpRow(tuto, TutoContentParent);
    UpdateLegacyList();
    RefreshDrawingList();
    KidLibrary::Instance().Save();
    // The lambda holds a raw this: OnDestroy has to remove the observer before the object goes.
    libraryObserver = KidLibrary::Instance().AddChangeObserver([this] { RefreshDrawingList(); });
    ShowSeasonalLogo();
}

// The content is stored even when it has no RecycledRow: ModelOf still recognises the row and its
// records are still copied, but no entry is built. A null content leaves the model without a row.
void MenuAccueuil::SetUpRow(RowModel& pModel, Object* pContent) {
    pModel.content = pContent;
    RecycledRow* row = pContent ? pContent->GetComponent<RecycledRow>() : nullptr;
    if (!row) {
        if (pContent) Log::Warning("MenuAccueuil: the row " + pContent->name + " has no RecycledRow; it stays empty");
        return;
    }
    row->pageSize = fittingCount;
    // pModel is captured by reference and used at every later bind, so it must be one of the two
    // member models, never a local.
    row->bindEntry = [this, &pModel](Object&, int pEntry, Object* pReuse) -> Object& { return BindEntry(pModel, pEntry, pReuse); };
}

// All logos are hidden first, so at most one is left showing. When several seasons are on,
// Christmas wins over Easter and Easter over Halloween. A season whose logo is not wired shows
// none, not the normal one.
void MenuAccueuil::ShowSeasonalLogo() {
    for (Object* logo : {logoNormal, logoNoel, logoEaster, logoHalloween}) {
        if (logo) logo->SetActive(false);
    }
    Object* shown = AppSettings::isChristmas ? logoNoel
                    : AppSettings::isEaster  ? logoEaster
                    : AppSettings::isHalloween ? logoHalloween
                                               : logoNormal;
    if (shown) shown->SetActive(true);
}

Object* MenuAccueuil::ShownLogo() const {
    for (Object* logo : {logoNormal, logoNoel, logoEaster, logoHalloween}) {
        if (logo && logo->ActiveSelf()) return logo;
    }
    return nullptr;
}

void MenuAccueuil::Show() {
    GetObject().SetActive(true);
    if (panDashboard) panDashboard->SetActive(true);
    GoogleAnalyticsSingleton::Instance().LogScreen("Home");
    if (logoEaster && logoEaster->ActiveSelf()) {
        if (auto* animator = logoEaster->GetComponent<TriggerAnimator>()) {
            animator->SetTrigger("AnimPaque" + std::to_string(MotionRandom::RangeInt(0, 2)));
        }
    }
}

void MenuAccueuil::Hide() {
    if (panDashboard) panDashboard->SetActive(false);
    GetObject().SetActive(false);
}

// Compares the whole lists, order included, with lstRecords and not lstShown: an unreadable record
// is in both and does not make the rows look behind for ever. Without a kid or a state, the rows
// are behind as long as they still hold records. The lists are read under the account's lock.
bool MenuAccueuil::RowsAreBehind() const {
    AccountManager& account = AccountManager::Instance();
    const std::shared_ptr<KidData> kid = account.CurrentKid();
    std::lock_guard lock(account.Mutex());
    if (!kid || !kid->state) return !liberty.lstRecords.empty() || !tuto.lstRecords.empty();
    return kid->state->LibertyList != liberty.lstRecords || kid->state->TutoList != tuto.lstRecords;
}

// The managed drawing's record and row are noted before anything is rebuilt, because a rebuild may
// give its item another record or drop it. The record is a copied string for the same reason.
void MenuAccueuil::RefreshDrawingList() {
    MenuGestion* manage = controllerMenu ? controllerMenu->menuGestion : nullptr;
    const DrawingItem* managed = manage ? manage->CurrentDrawing() : nullptr;
    const std::string managedRecord = managed ? managed->ChaineData() : std::string();
    Object* managedRow = managed ? managed->GetObject().Parent() : nullptr;

    KidLibrary& library = KidLibrary::Instance();
    liberty.lstRecords = library.Records(KidLibrary::Shelf::Liberty);
    tuto.lstRecords = library.Records(KidLibrary::Shelf::Tuto);
    RebuildRow(liberty);
    RebuildRow(tuto);
    // Counts the readable records only, without buttons or the records left out.
    _numDrawings = {static_cast<int>(liberty.lstShown.size()), static_cast<int>(tuto.lstShown.size())};
    FindManagedDrawing(managedRecord, managedRow);
}

// lstShown maps drawings to records without moving the records: with a readable, an unreadable and
// a readable record it becomes 0, 2, so the row's second drawing is record 2.
void MenuAccueuil::RebuildRow(RowModel& pModel) {
    pModel.lstShown.clear();
    for (std::size_t i = 0; i < pModel.lstRecords.size(); ++i) {
        if (auto fault = DrawingRecord::ShapeFault(pModel.lstRecords[i])) {
            Log::Warning("MenuAccueuil: a saved drawing is left out of the row (" + *fault + ")");
            continue;
        }
        pModel.lstShown.push_back(static_cast<int>(i));
    }
    // The new button, the drawings, then more buttons up to a screenful.
    const int shown = static_cast<int>(pModel.lstShown.size());
    // With room for 3 and 1 drawing, 3 - 1 - 1 gives 1 filler and 3 entries in all. With 5
    // drawings the result would be -3, so it is held at 0 and the row has 6 entries.
    pModel.fillers = std::max(0, fittingCount - 1 - shown);
    RecycledRow* row = pModel.content ? pModel.content->GetComponent<RecycledRow>() : nullptr;
    if (row) row->Rebuild(1 + shown + pModel.fillers);
}

// Called by the row for each entry it wants built. Entry 0 and those after the last drawing are
// buttons, so drawing entries run from 1 to shown. pReuse may be null or an object of the other
// kind, and is taken over only if it has the component needed.
Object& MenuAccueuil::BindEntry(RowModel& pModel, int pEntry, Object* pReuse) {
    Object& content = *pModel.content;
    const int shown = static_cast<int>(pModel.lstShown.size());
    if (pEntry == 0 || pEntry > shown) {
        return &pModel == &liberty ? BindButton(content, newDrawingButtonTemplate, pReuse) : BindButton(content, newTutoButtonTemplate, pReuse);
    }
    const int index = pModel.lstShown[static_cast<std::size_t>(pEntry - 1)];
    const std::string& record = pModel.lstRecords[static_cast<std::size_t>(index)];
    DrawingItem* item = pReuse ? pReuse->GetComponent<DrawingItem>() : nullptr;
    // The row must get an object for every entry, so a missing template gives an empty one.
    if (!item && !drawingItemTemplate) return content.AddChild("DrawingItem");
    if (!item) item = &drawingItemTemplate(content);
    // Set even when the record is unchanged: an insertion or a removal shifts the indices, and
    // SendItemToFirstPosition finds the replaced record by this one.
    item->recordIndex = index;
    item->EditCount = DrawingRecord::EditCountOf(record).value_or(0);
    // A reused item that already carries this record is not initialized again.
    if (item->ChaineData() != record) item->Initialize(record);
    item->GetObject().localScale = Vector3::One();
    return item->GetObject();
}

// Keeps the reused object only if it carries this very button type, so a drawing's object is never
// taken for a button. Without a template the entry is a bare object.
template <typename Button>
Object& MenuAccueuil::BindButton(Object& pRow, const std::function<Button&(Object&)>& pTemplate, Object* pReuse) {
    if (pReuse && pReuse->GetComponent<Button>()) return *pReuse;
    if (!pTemplate) return pRow.AddChild("Button");
    Object& object = pTemplate(pRow).GetObject();
    object.localScale = Vector3::One();
    return object;
}

// Matches by record text, so of two identical drawings the first in the row is taken. If the
// record is gone, or its item is not built at present, the manage screen gets null and clears its
// picture. A null row means nothing was managed, and the screen is left alone.
void MenuAccueuil::FindManagedDrawing(const std::string& pRecord, Object* pRow) {
    if (!pRow || !controllerMenu || !controllerMenu->menuGestion) return;
    DrawingItem* found = nullptr;
    for (DrawingItem* item : ItemsOf(*pRow)) {
        if (item->ChaineData() == pRecord) {
            found = item;
            break;
        }
    }
    controllerMenu->menuGestion->SetCurrentDrawing(found);
}

MenuAccueuil::RowModel* MenuAccueuil::ModelOf(const Object& pRow) {
    return &pRow == liberty.content ? &liberty : &pRow == tuto.content ? &tuto : nullptr;
}

const MenuAccueuil::RowModel* MenuAccueuil::ModelOf(const Object& pRow) const {
    return &pRow == liberty.content ? &liberty : &pRow == tuto.content ? &tuto : nullptr;
}

// Any object but the tutorial row counts as the free shelf, so AddItem and SendItemToFirstPosition
// check ModelOf first.
KidLibrary::Shelf MenuAccueuil::ShelfOf(const Object& pRow) const {
    return &pRow == TutoContentParent ? KidLibrary::Shelf::Tuto : KidLibrary::Shelf::Liberty;
}

void MenuAccueuil::AddItem(const std::string& pChaine, bool, bool, Object& parent) {
    if (!ModelOf(parent)) return;
    KidLibrary::Instance().AddDrawing(ShelfOf(parent), pChaine);
}

void MenuAccueuil::SendItemToFirstPosition(DrawingItem& pItem) {
    Object* row = pItem.GetObject().Parent();
    RowModel* model = row ? ModelOf(*row) : nullptr;
    if (!model || pItem.recordIndex < 0 || pItem.recordIndex >= static_cast<int>(model->lstRecords.size())) return;
    // The item carries the edited record; the row's copy still has the one it replaces.
    const std::string replaced = model->lstRecords[static_cast<std::size_t>(pItem.recordIndex)];
    // replaced is a copy, not a reference: the change notice reassigns lstRecords, which would
    // leave a reference dangling.
    KidLibrary::Instance().ReplaceDrawing(ShelfOf(*row), replaced, pItem.ChaineData());
}

std::vector<DrawingItem*> MenuAccueuil::ItemsOf(const Object& pRow) {
    std::vector<DrawingItem*> items;
    // The row may be hidden (home is covered while drawing); an item hidden itself is left out.
    for (DrawingItem* item : pRow.GetComponentsInChildren<DrawingItem>(true)) {
        if (!item->GetObject().IsDestroyed() && item->GetObject().ActiveSelf()) items.push_back(item);
    }
    return items;
}

std::vector<std::string> MenuAccueuil::ShownRecords(const Object& pRow) const {
    std::vector<std::string> records;
    if (const RowModel* model = ModelOf(pRow)) {
        for (int index : model->lstShown) records.push_back(model->lstRecords[static_cast<std::size_t>(index)]);
    }
    return records;
}

void MenuAccueuil::SaveList() {
    // Every change was saved and queued by the library as it happened: the rows
    // only show the lists again.
    RefreshDrawingList();
}

void MenuAccueuil::SelectDrawing(DrawingItem& pItem) {
    if (controllerMenu) controllerMenu->SelectDrawing(pItem);
}

// Deletes by the record's text, not by recordIndex; the row follows through the change notice.
void MenuAccueuil::RemoveCorrespondingDrawingItem(const DrawingItem& toBeRemoved, const Object& parent) {
    KidLibrary::Instance().DeleteDrawing(ShelfOf(parent), toBeRemoved.ChaineData());
}

void MenuAccueuil::ResetScrolls() {
    for (Object* row : {LibertyContentParent, TutoContentParent}) {
        if (!row) continue;
        // Running tweens and the scroll's own movement are stopped before the position is set, or
        // they would carry the row away from its start again.
        GetScene().Tweens().StopAll(*row);
        if (auto* view = row->GetComponentInParent<ScrollView>()) {
            view->StopMovement();
            view->SetHorizontalNormalizedPosition(0.0f);
        }
        // After the jump, the entries built for the old position have to be brought in line with
        // the new one.
        if (auto* recycled = row->GetComponent<RecycledRow>()) recycled->Refresh();
    }
}

void MenuAccueuil::UpdateLegacyList() {
    KidLibrary::Instance().RewriteRecords(KidLibrary::Shelf::Liberty, DrawingRecord::MigrateLegacy);
}

// An id of 0 means no observer is registered, so a second call does nothing.
void MenuAccueuil::OnDestroy() {
    if (libraryObserver) KidLibrary::Instance().RemoveChangeObserver(libraryObserver);
    libraryObserver = 0;
}
