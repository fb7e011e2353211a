#include "account/AccountSync.h"

#include <pugixml.hpp>

#include "account/AccountManager.h"
#include "account/AppSettings.h"
#include "account/CacheRequestManager.h"
#include "account/ConstantPath.h"
#include "account/FileManager.h"
#include "account/NameFold.h"
#include "account/NonLoggedRequestManager.h"
#include "account/XmlForm.h"
#include "engine/Log.h"
#include "engine/platform/PlatformServices.h"

KidMessage AccountSync::MessageOf(const KidData& pKid) {
    KidMessage message;
    message.id = pKid.id;
    message.firstName = pKid.firstname;
    message.gender = pKid.gender;
    message.pictureUrl = pKid.pictureUrl;
    message.pictureData = pKid.pictureData;
    message.state = pKid.state;
    message.flagUpdate = pKid.FlagUpdate();
    message.flagSend = pKid.flagSend;
    message.displayName = pKid.FirstName();
    return message;
}

std::shared_ptr<KidData> AccountSync::KidOf(const KidMessage& pMessage) {
    auto kid = std::make_shared<KidData>();
    kid->id = pMessage.id;
    kid->firstname = pMessage.firstName;
    kid->gender = pMessage.gender;
    kid->pictureUrl = pMessage.pictureUrl;
    if (pMessage.pictureUrl && !pMessage.pictureUrl->empty()) kid->pictureName = KidData::PictureNameOf(*pMessage.pictureUrl);
    if (pMessage.state) kid->state = pMessage.state;
    return kid;
}

std::string AccountSync::Snapshot(const KidData& pKid) {
    pugi::xml_document document;
    pKid.WriteXml(XmlForm::BeginDocument(document, "Kid"));
    return XmlForm::ToText(document);
}

bool AccountSync::IsPending(const KidData& pKid) {
    return pKid.flagSend == KidFlagSend::STATE_NONE && pKid.FlagUpdate() != KidFlagUpdate::STATE_NONE;
}

bool AccountSync::CarriedUnchanged(const KidData& pKid, const Task& pTask) {
    for (const Task::SentKid& sent : pTask.lstSentKids) {
        if (sent.kid.lock().get() == &pKid) return sent.subRequest == Snapshot(pKid);
    }
    return false;
}

EncodeJSON::ChainContent AccountSync::ChainContentNow(RequestChainType pType, Task& pTask) {
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    EncodeJSON::ChainContent content;
    content.token = account.TokenAccount();
    for (const auto& kid : account.ListKids(true)) {
        if (!kid) continue;
        content.kids.push_back(MessageOf(*kid));
        if (IsPending(*kid)) pTask.lstSentKids.push_back({kid, Snapshot(*kid)});
    }
    const auto storedOf = [](const std::shared_ptr<TaskList>& pList) {
        std::vector<EncodeJSON::StoredRequest> stored;
        if (!pList) return stored;
        for (const Task& task : pList->tasks) stored.push_back({task.typeRequest, task.url, task.json.value_or("")});
        return stored;
    };
    content.cachedRequests = storedOf(CacheRequestManager::Instance().GetCacheRequests());
    pTask.cachedReportCount = content.cachedRequests.size();
    if (pType == RequestChainType::ChainAndNonLogged) {
        content.notLoggedInRequests = storedOf(NonLoggedRequestManager::Instance().GetNonLoggedInKidRequest());
        pTask.notLoggedInReportCount = content.notLoggedInRequests.size();
        if (const auto current = account.CurrentKid()) content.currentKidId = current->id;
    }
    return content;
}

void AccountSync::ApplyEnter(const DecodeJSON::EnterAnswer& pAnswer) {
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    const auto anonymousFile = ConstantPath::PATH_USER_DATA_NOT_LOGGED_IN();
    if (AppSettings::attachNonLoggedInKid && !account.IsConnected() && !FileManager::FileExists(anonymousFile)) {
        // Written first, so that the anonymous drawings survive the reset below.
        account.SaveUserData();
        if (const auto bytes = PlatformServices::Current().files->ReadAll(ConstantPath::PATH_USER_DATA())) {
            FileManager::WriteFileSafely(anonymousFile, *bytes);
        }
    }
    account.InitializeAccount(pAnswer.email, pAnswer.token);
}

AccountSync::DecodedFetch AccountSync::Decode(const DecodeJSON::FetchAnswer& pAnswer) {
    DecodedFetch decoded;
    decoded.email = pAnswer.email;
    decoded.hasKids = pAnswer.hasKids;
    for (const KidMessage& kid : pAnswer.kids) decoded.kids.push_back(KidOf(kid));
    return decoded;
}

std::shared_ptr<KidData> AccountSync::ChooseCurrentKid(const std::shared_ptr<KidData>& pLocalCurrent,
                                                       const std::vector<std::shared_ptr<KidData>>& pServerKids) {
    if (!pLocalCurrent) return pServerKids.empty() ? nullptr : pServerKids.front();
    for (const auto& kid : pServerKids) {
        const bool sameId = KidData::hasValidID(kid) && KidData::hasValidID(pLocalCurrent) && *kid->id == *pLocalCurrent->id;
        const bool sameName = kid->firstname && pLocalCurrent->firstname && NameFold::Same(*kid->firstname, *pLocalCurrent->firstname);
        if (sameId || sameName) return kid;
    }
    if (pServerKids.empty()) return pLocalCurrent;
    Log::Info("KID CURRENT NOT FOUND => SET DEFAULT KID");
    return pServerKids.front();
}

bool AccountSync::ApplyFetch(const DecodedFetch& pFetch, const Task* pCarried) {
    if (!pFetch.hasKids) return false;
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    for (const auto& kid : account.ListKids(true)) {
        if (kid && IsPending(*kid) && !(pCarried && CarriedUnchanged(*kid, *pCarried))) {
            Log::Info("AccountSync: local changes not yet sent; the server's kids are applied after the next chain");
            return false;
        }
    }
    const auto localCurrent = account.user ? account.user->currentKid : nullptr;
    account.UpdateUserData(pFetch.email, pFetch.kids, ChooseCurrentKid(localCurrent, pFetch.kids));
    return true;
}

std::optional<std::string> AccountSync::ServerIdOf(const KidData& pKid, const std::vector<DecodedFetch>& pFetches) {
    for (const DecodedFetch& fetch : pFetches) {
        for (const auto& kid : fetch.kids) {
            if (KidData::hasValidID(kid) && kid->firstname && pKid.firstname && NameFold::Same(*kid->firstname, *pKid.firstname)) {
                return kid->id;
            }
        }
    }
    return std::nullopt;
}

void AccountSync::MarkChainAccepted(const Task& pTask, const std::vector<DecodedFetch>& pFetches) {
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    if (!account.user) return;
    std::vector<std::shared_ptr<KidData>> kids = account.user->kids;
    if (account.user->currentKid) kids.push_back(account.user->currentKid);
    for (const auto& kid : kids) {
        if (!kid) continue;
        const bool carried = IsPending(*kid) && CarriedUnchanged(*kid, pTask);
        if (IsPending(*kid) && !carried) continue;
        if (carried) Settle(*kid, pFetches);
        kid->flagSend = KidFlagSend::STATE_SEND;
    }
    account.SaveUserData();
}

void AccountSync::Settle(KidData& pKid, const std::vector<DecodedFetch>& pFetches) {
    switch (pKid.FlagUpdate()) {
        case KidFlagUpdate::STATE_CREATE:
            if (!KidData::hasValidID(&pKid)) pKid.id = ServerIdOf(pKid, pFetches);
            if (KidData::hasValidID(&pKid)) pKid.SetFlagUpdate(KidFlagUpdate::STATE_NONE);
            break;
        case KidFlagUpdate::STATE_UPDATE:
        case KidFlagUpdate::STATE_UPDATE_WITH_AVATAR:
            pKid.SetFlagUpdate(KidFlagUpdate::STATE_NONE);
            break;
        case KidFlagUpdate::STATE_DELETE:
        case KidFlagUpdate::STATE_NONE:
            break;
    }
}
