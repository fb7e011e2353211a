#include "library/MenuAccueuil.h"

#include <mutex>

#include "account/AccountManager.h"
#include "account/AppSettings.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "account/RequestManager.h"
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
#include "ui/ScrollBarGraphics.h"
#include "ui/TriggerAnimator.h"

void MenuAccueuil::Awake() {
    fittingCount = ScrollBarGraphics::FittingItemCount(ScrollBarGraphics::ScreenAspect());
    UpdateLegacyList();
    RefreshDrawingList();
    ShowSeasonalLogo();
}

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

void MenuAccueuil::RefreshDrawingList() {
    const ManagedDrawing managed = RememberManagedDrawing();
    for (Object* row : {LibertyContentParent, TutoContentParent}) {
        if (!row) continue;
        for (const auto& child : row->Children()) child->Destroy();
    }
    _numDrawings = {0, 0};
    std::shared_ptr<KidData> kid = AccountManager::Instance().CurrentKid();
    if (kid && kid->state && LibertyContentParent && TutoContentParent) {
        AddRowsToList(*LibertyContentParent, kid->state->LibertyList, _numDrawings[0]);
        AddRowsToList(*TutoContentParent, kid->state->TutoList, _numDrawings[1]);
    }
    AccountManager::Instance().SaveUserData();
    RefreshContext();
    FindManagedDrawing(managed);
}

MenuAccueuil::ManagedDrawing MenuAccueuil::RememberManagedDrawing() const {
    MenuGestion* manage = controllerMenu ? controllerMenu->menuGestion : nullptr;
    DrawingItem* item = manage ? manage->CurrentDrawing() : nullptr;
    if (!item) return {};
    return {item->ChaineData(), item->GetObject().Parent()};
}

void MenuAccueuil::FindManagedDrawing(const ManagedDrawing& pManaged) {
    if (!pManaged.row) return;
    DrawingItem* found = nullptr;
    for (DrawingItem* item : ItemsOf(*pManaged.row)) {
        if (item->ChaineData() == pManaged.record) {
            found = item;
            break;
        }
    }
    controllerMenu->menuGestion->SetCurrentDrawing(found);
}

void MenuAccueuil::AddRowsToList(Object& pRow, const std::vector<std::string>& pLstRecords, int& pCount) {
    for (const std::string& record : pLstRecords) {
        if (auto fault = DrawingRecord::Fault(record)) {
            Log::Warning("MenuAccueuil: a saved drawing is left out of the row (" + *fault + ")");
            continue;
        }
        ++pCount;
        AddItem(record, false, false, pRow);
    }
}

void MenuAccueuil::RefreshContext() {
    if (!LibertyContentParent || !TutoContentParent) return;
    AddButtons(*LibertyContentParent, newDrawingButtonTemplate, _numDrawings[0]);
    AddButtons(*TutoContentParent, newTutoButtonTemplate, _numDrawings[1]);
}

template <typename Button>
void MenuAccueuil::AddButtons(Object& pRow, const std::function<Button&(Object&)>& pTemplate, int pRecords) {
    if (!pTemplate) return;
    Object& first = pTemplate(pRow).GetObject();
    first.SetSiblingIndex(0);
    first.localScale = Vector3::One();
    for (int i = 0; i < fittingCount - 1 - pRecords; ++i) pTemplate(pRow).GetObject().localScale = Vector3::One();
}

DrawingItem& MenuAccueuil::AddItem(const std::string& pChaine, bool, bool isNewDrawing, Object& parent) {
    DrawingItem& item = drawingItemTemplate(parent);
    item.EditCount = DrawingRecord::EditCountOf(pChaine).value_or(0);
    Object& object = item.GetObject();
    object.SetAsLastSibling();
    object.localScale = Vector3::One();
    if (isNewDrawing) object.SetSiblingIndex(0);
    item.Initialize(pChaine);
    return item;
}

void MenuAccueuil::SendItemToFirstPosition(DrawingItem& pItem) { pItem.GetObject().SetSiblingIndex(0); }

std::vector<DrawingItem*> MenuAccueuil::ItemsOf(const Object& pRow) {
    std::vector<DrawingItem*> items;
    // The row may be hidden (home is covered while drawing); an item hidden itself is left out.
    for (DrawingItem* item : pRow.GetComponentsInChildren<DrawingItem>(true)) {
        if (!item->GetObject().IsDestroyed() && item->GetObject().ActiveSelf()) items.push_back(item);
    }
    return items;
}

std::vector<std::string> MenuAccueuil::CollectRecords(const Object& pRow) {
    std::vector<std::string> records;
    for (const DrawingItem* item : ItemsOf(pRow)) records.push_back(item->ChaineData());
    return records;
}

void MenuAccueuil::KeepUnreadable(const std::vector<std::string>& pOld, std::vector<std::string>& pNew) {
    for (const std::string& record : pOld) {
        if (DrawingRecord::Fault(record)) pNew.push_back(record);
    }
}

void MenuAccueuil::SaveList() {
    if (!LibertyContentParent || !TutoContentParent) return;
    AccountManager& account = AccountManager::Instance();
    {
        std::lock_guard lock(account.Mutex());
        std::shared_ptr<KidData> kid = account.CurrentKid();
        if (!kid || !kid->state) return;
        std::vector<std::string> liberty = CollectRecords(*LibertyContentParent);
        std::vector<std::string> tuto = CollectRecords(*TutoContentParent);
        KeepUnreadable(kid->state->LibertyList, liberty);
        KeepUnreadable(kid->state->TutoList, tuto);
        kid->state->LibertyList = std::move(liberty);
        kid->state->TutoList = std::move(tuto);
        kid->SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
    }
    account.SaveUserData();
    RequestManager::Instance().RequestChain(nullptr, RequestChainType::ChainAndFetch);
    RefreshDrawingList();
}

void MenuAccueuil::SelectDrawing(DrawingItem& pItem) {
    if (controllerMenu) controllerMenu->SelectDrawing(pItem);
}

void MenuAccueuil::RemoveCorrespondingDrawingItem(const DrawingItem& toBeRemoved, const Object& parent) {
    std::shared_ptr<KidData> kid = AccountManager::Instance().CurrentKid();
    if (!kid || !kid->state) return;
    std::lock_guard lock(AccountManager::Instance().Mutex());
    auto& list = &parent == TutoContentParent ? kid->state->TutoList : kid->state->LibertyList;
    DrawingRecord::RemoveFirst(list, toBeRemoved.ChaineData());
}

void MenuAccueuil::ResetScrolls() {
    for (Object* row : {LibertyContentParent, TutoContentParent}) {
        if (!row) continue;
        GetScene().Tweens().StopAll(*row);
        if (auto* view = row->GetComponentInParent<ScrollView>()) {
            view->StopMovement();
            view->SetHorizontalNormalizedPosition(0.0f);
        }
    }
}

void MenuAccueuil::UpdateLegacyList() {
    std::shared_ptr<KidData> kid = AccountManager::Instance().CurrentKid();
    if (!kid || !kid->state) return;
    std::lock_guard lock(AccountManager::Instance().Mutex());
    DrawingRecord::MigrateLegacy(kid->state->LibertyList);
}
