#include "account/KidBase.h"

#include <algorithm>

#include "account/ConstantPath.h"
#include "account/FileManager.h"
#include "account/NameFold.h"
#include "account/XmlForm.h"
#include "account/messages/KidLineage.h"
#include "engine/Log.h"
#include "engine/platform/PlatformServices.h"

bool KidBase::IsTombstone(const std::string& pRecord) const {
    const std::string digest = RecordDigest(pRecord);
    return std::find(lstTombstones.begin(), lstTombstones.end(), digest) != lstTombstones.end();
}

bool KidBase::WasKeptFromBefore(const std::string& pRecord) const {
    if (lstKeptFromBefore.empty()) return false;
    const std::string digest = RecordDigest(pRecord);
    return std::find(lstKeptFromBefore.begin(), lstKeptFromBefore.end(), digest) != lstKeptFromBefore.end();
}

bool KidBase::HadRevision(const std::string& pRevision) const {
    return !pRevision.empty() && std::find(lstHistory.begin(), lstHistory.end(), pRevision) != lstHistory.end();
}

void KidBase::AddTombstone(const std::string& pRecord) { AddTombstoneDigest(RecordDigest(pRecord)); }

void KidBase::AddTombstoneDigest(const std::string& pDigest) {
    if (std::find(lstTombstones.begin(), lstTombstones.end(), pDigest) != lstTombstones.end()) return;
    lstTombstones.push_back(pDigest);
    if (lstTombstones.size() > kMaxTombstones) lstTombstones.erase(lstTombstones.begin());
}

std::string KidBase::RecordDigest(const std::string& pRecord) { return KidLineage::RecordDigest(pRecord); }

std::string KidBase::KeyOfRemade(const std::string& pName) { return "remade-" + RecordDigest(NameFold::Key(pName)); }

std::optional<std::filesystem::path> KidBase::PathOf(const std::string& pKidId) {
    if (pKidId.empty() || pKidId.size() > 64) return std::nullopt;
    const bool safe = std::all_of(pKidId.begin(), pKidId.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
    if (!safe) return std::nullopt;
    return ConstantPath::InDataFolder("/KidBase-" + pKidId + ".xml");
}

std::shared_ptr<KidBase> KidBase::Load(const std::string& pKidId) {
    const auto path = PathOf(pKidId);
    if (!path || !FileManager::FileExists(*path)) return nullptr;
    FileManager::ReadStatus status = FileManager::ReadStatus::Ok;
    auto base = FileManager::DeserializeData<KidBase>(*path, &status);
    if (!base) Log::Warning("KidBase: the base of a kid does not read; its next merge takes no deletion");
    return base;
}

bool KidBase::Save(const std::string& pKidId, const KidBase& pBase) {
    const auto path = PathOf(pKidId);
    if (!path) {
        Log::Warning("KidBase: a kid id that cannot name a file; its base is not kept");
        return false;
    }
    return FileManager::SerializeData(pBase, *path);
}

void KidBase::Remove(const std::string& pKidId) {
    const auto path = PathOf(pKidId);
    if (path && FileManager::FileExists(*path)) PlatformServices::Current().files->Delete(*path);
}

void KidBase::KeepKidDeletion(const std::string& pKidId, const std::string& pRevision,
                              const std::vector<std::string>& pServerDeleted, const std::vector<std::string>* pLiberty,
                              const std::vector<std::string>* pTuto) {
    const auto old = Load(pKidId);
    KidBase base = old ? *old : KidBase();
    if (base.revision != pRevision && !base.revision.empty()) {
        base.lstHistory.insert(base.lstHistory.begin(), base.revision);
        if (base.lstHistory.size() > kMaxHistory) base.lstHistory.resize(kMaxHistory);
    }
    base.revision = pRevision;
    base.lstAlsoAfter.clear();
    if (pLiberty) base.LibertyList = *pLiberty;
    if (pTuto) base.TutoList = *pTuto;
    for (const auto& digest : base.lstServerDeleted) base.AddTombstoneDigest(digest);
    for (const auto& digest : pServerDeleted) base.AddTombstoneDigest(digest);
    base.lstServerDeleted.clear();
    base.kidDeleted = true;
    Save(pKidId, base);
}

void KidBase::WriteXml(pugi::xml_node pElement) const {
    XmlForm::AddText(pElement, "revision", revision);
    XmlForm::AddStringList(pElement, "Drawings", LibertyList);
    XmlForm::AddStringList(pElement, "Tutorials", TutoList);
    XmlForm::AddStringList(pElement, "History", lstHistory);
    XmlForm::AddStringList(pElement, "Deleted", lstTombstones);
    XmlForm::AddStringList(pElement, "AlsoAfter", lstAlsoAfter);
    if (!lstServerDeleted.empty()) XmlForm::AddStringList(pElement, "ServerDeleted", lstServerDeleted);
    if (!lstKeptFromBefore.empty()) XmlForm::AddStringList(pElement, "KeptFromBefore", lstKeptFromBefore);
    if (kidDeleted) XmlForm::AddBool(pElement, "KidDeleted", true);
}

std::shared_ptr<KidBase> KidBase::ReadXml(pugi::xml_node pElement) {
    auto base = std::make_shared<KidBase>();
    XmlForm::ForEachFirstChild(pElement, [&base](std::string_view pName, pugi::xml_node pChild) {
        if (pName == "revision") {
            base->revision = XmlForm::ReadString(pChild).value_or("");
        } else if (pName == "Drawings") {
            if (!XmlForm::IsNil(pChild)) base->LibertyList = XmlForm::ReadStringList(pChild);
        } else if (pName == "Tutorials") {
            if (!XmlForm::IsNil(pChild)) base->TutoList = XmlForm::ReadStringList(pChild);
        } else if (pName == "History") {
            if (!XmlForm::IsNil(pChild)) base->lstHistory = XmlForm::ReadStringList(pChild);
        } else if (pName == "Deleted") {
            if (!XmlForm::IsNil(pChild)) base->lstTombstones = XmlForm::ReadStringList(pChild);
        } else if (pName == "AlsoAfter") {
            if (!XmlForm::IsNil(pChild)) base->lstAlsoAfter = XmlForm::ReadStringList(pChild);
        } else if (pName == "KeptFromBefore") {
            if (!XmlForm::IsNil(pChild)) base->lstKeptFromBefore = XmlForm::ReadStringList(pChild);
        } else if (pName == "ServerDeleted") {
            if (!XmlForm::IsNil(pChild)) base->lstServerDeleted = XmlForm::ReadStringList(pChild);
        } else if (pName == "KidDeleted") {
            base->kidDeleted = XmlForm::ReadBool(pChild);
        }
    });
    return base;
}
