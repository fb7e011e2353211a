#include "account/UserData.h"

#include <algorithm>
#include <cstring>

#include "account/AppSettings.h"
#include "account/XmlForm.h"
#include "engine/platform/PlatformServices.h"

namespace {

void WriteKid(pugi::xml_node pParent, const char* pName, const std::shared_ptr<KidData>& pKid) {
    if (pKid) pKid->WriteXml(pParent.append_child(pName));
}

std::shared_ptr<KidData> ReadKid(pugi::xml_node pElement) {
    return XmlForm::IsNil(pElement) ? nullptr : KidData::ReadXml(pElement);
}

}  // namespace

UserData::UserData() : currentLanguage(DeviceLanguageCode()) {}

std::string UserData::DeviceLanguageCode() {
    SystemLanguage language = SystemLanguage::Unknown;
    if (PlatformServices::IsInstalled() && PlatformServices::Current().device) {
        language = SystemLanguageFromName(PlatformServices::Current().device->LocaleDisplayName());
    }
    const auto& available = AppSettings::availableLanguage;
    if (std::find(available.begin(), available.end(), language) == available.end()) language = AppSettings::defaultLanguage;
    return AppSettings::LanguageSystemToString(language);
}

void UserData::WriteXml(pugi::xml_node pRoot) const {
    XmlForm::AddString(pRoot, "Email", email);
    XmlForm::AddString(pRoot, "Token", token);
    XmlForm::AddString(pRoot, "Language", currentLanguage);
    XmlForm::AddBool(pRoot, "Sound", sound);
    XmlForm::AddBool(pRoot, "IntroWasPlayed", introWasPlayed);
    WriteKid(pRoot, "currentKid", currentKid);
    pugi::xml_node list = pRoot.append_child("Kids");
    for (const auto& kid : kids) {
        if (kid) kid->WriteXml(list.append_child("Kid"));
    }
    WriteKid(pRoot, "GuestKid", guestKid);
    XmlForm::AddInt(pRoot, "LaunchCount", launchCount);
    XmlForm::AddInt(pRoot, "NbTimesEnteredDashboard", nbTimesEnteredDashboard);
    XmlForm::AddInt(pRoot, "UseBritishAccent", useBritishAccent);
    XmlForm::AddStringList(pRoot, "AddedWords", addedWords);
}

std::shared_ptr<UserData> UserData::ReadXml(pugi::xml_node pRoot) {
    auto user = std::make_shared<UserData>();
    // The first element of each name counts; repeats are ignored like unknown ones.
    std::vector<std::string> seen;
    auto first = [&seen](const char* pName) {
        if (std::find(seen.begin(), seen.end(), pName) != seen.end()) return false;
        seen.emplace_back(pName);
        return true;
    };
    for (pugi::xml_node child : pRoot.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name();
        if (name == "Email" && first("Email")) {
            user->email = XmlForm::ReadString(child);
        } else if (name == "Token" && first("Token")) {
            user->token = XmlForm::ReadString(child);
        } else if (name == "Language" && first("Language")) {
            user->currentLanguage = XmlForm::ReadString(child);
        } else if (name == "Sound" && first("Sound")) {
            user->sound = XmlForm::ReadBool(child);
        } else if (name == "IntroWasPlayed" && first("IntroWasPlayed")) {
            user->introWasPlayed = XmlForm::ReadBool(child);
        } else if (name == "currentKid" && first("currentKid")) {
            user->currentKid = ReadKid(child);
        } else if (name == "Kids" && first("Kids")) {
            for (pugi::xml_node item : child.children("Kid")) {
                if (auto kid = ReadKid(item)) user->kids.push_back(std::move(kid));
            }
        } else if (name == "GuestKid" && first("GuestKid")) {
            user->guestKid = ReadKid(child);
        } else if (name == "LaunchCount" && first("LaunchCount")) {
            user->launchCount = XmlForm::ReadInt32(child);
        } else if (name == "NbTimesEnteredDashboard" && first("NbTimesEnteredDashboard")) {
            user->nbTimesEnteredDashboard = XmlForm::ReadInt32(child);
        } else if (name == "UseBritishAccent" && first("UseBritishAccent")) {
            user->useBritishAccent = XmlForm::ReadInt32(child);
        } else if (name == "AddedWords" && first("AddedWords")) {
            if (!XmlForm::IsNil(child)) user->addedWords = XmlForm::ReadStringList(child);
        }
    }
    return user;
}
