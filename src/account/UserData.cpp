/*
 * Saves the account's settings and kids as XML and reads them back, and picks the language a new
 * record starts with. There are two writers, one streaming through an XmlFileWriter and one
 * filling a pugixml node; they use the same element names in the same order, and the reader looks
 * for those names. An element added or renamed has to change in all three places. Reading starts
 * from a freshly constructed record, so an element that is absent leaves the constructor's value.
 */
#include "account/UserData.h"

#include <algorithm>

#include "account/AppSettings.h"
#include "account/XmlForm.h"
#include "engine/platform/PlatformServices.h"

namespace {

// Each thread has its own copy, so a code set on one thread has no effect on records built on
// another.
thread_local std::optional<std::string> deviceLanguageOnThisThread;

// A null kid gets no element at all, which ReadXml leaves as a null pointer.
void WriteKid(pugi::xml_node pParent, const char* pName, const std::shared_ptr<KidData>& pKid) {
    if (pKid) pKid->WriteXml(pParent.append_child(pName));
}

std::shared_ptr<KidData> ReadKid(pugi::xml_node pElement) {
    return XmlForm::IsNil(pElement) ? nullptr : KidData::ReadXml(pElement);
}

}  // namespace

// With a code set for this thread, DeviceLanguageCode() is not called and the platform services
// are not touched. ReadXml constructs its record here too, so the code must be set on the thread
// that does the reading.
UserData::UserData() : currentLanguage(deviceLanguageOnThisThread ? *deviceLanguageOnThisThread : DeviceLanguageCode()) {}

// Passing nullopt removes the preset, and later records on this thread ask the device again.
void UserData::SetDeviceLanguageOnThisThread(std::optional<std::string> pCode) { deviceLanguageOnThisThread = std::move(pCode); }

std::string UserData::DeviceLanguageCode() {
    SystemLanguage language = SystemLanguage::Unknown;
    if (PlatformServices::IsInstalled() && PlatformServices::Current().device) {
        const IDeviceInfo& device = *PlatformServices::Current().device;
        language = SystemLanguageFromName(device.LocaleDisplayName());
        // A display name that is no language's English name ("Norwegian
        // Bokmål" for nb_NO and nn_NO's Nynorsk) leaves the device's language.
        if (language == SystemLanguage::Unknown) language = device.Language();
    }
    // Also covers the case without installed services or a device, where the language is still
    // Unknown: whatever is not in the available list becomes the default before it is turned into
    // a code.
    const auto& available = AppSettings::availableLanguage;
    if (std::find(available.begin(), available.end(), language) == available.end()) language = AppSettings::defaultLanguage;
    return AppSettings::LanguageSystemToString(language);
}

// Streams the whole document, root element included, whereas WriteXml fills a root that its caller
// made. Each Open needs its Close, in nesting order.
void UserData::WriteFile(XmlFileWriter& pWriter, const KidWriter& pWriteKid) const {
    const auto kid = [&pWriter, &pWriteKid](const std::shared_ptr<KidData>& pKid, std::string_view pName) {
        if (!pKid) return;
        // A given pWriteKid replaces the kid's own WriteFile entirely, so it has to write the
        // element called pName itself.
        if (pWriteKid) {
            pWriteKid(pWriter, *pKid, pName);
        } else {
            pKid->WriteFile(pWriter, pName);
        }
    };
    const auto optional = [&pWriter](std::string_view pElement, const std::optional<std::string>& pValue) {
        if (pValue) pWriter.Text(pElement, *pValue);
    };
    pWriter.Open(XmlRoot, {{"xmlns:xsi", XmlForm::kXsiNamespace}, {"xmlns:xsd", XmlForm::kXsdNamespace}});
    optional("Email", email);
    optional("Token", token);
    optional("Language", currentLanguage);
    pWriter.Text("Sound", sound ? "true" : "false");
    // Written only when true; without the element, reading keeps the value the constructor gave.
    if (potShapes) pWriter.Text("PotShapes", "true");
    pWriter.Text("IntroWasPlayed", introWasPlayed ? "true" : "false");
    kid(currentKid, "currentKid");
    pWriter.Open("Kids");
    // Null entries are skipped, so the list read back can be shorter than the one in memory. The
    // Kids element itself is written even when empty.
    for (const auto& entry : kids) kid(entry, "Kid");
    pWriter.Close();
    kid(guestKid, "GuestKid");
    pWriter.Text("LaunchCount", std::to_string(launchCount));
    pWriter.Text("NbTimesEnteredDashboard", std::to_string(nbTimesEnteredDashboard));
    pWriter.Text("UseBritishAccent", std::to_string(useBritishAccent));
    pWriter.StringList("AddedWords", addedWords);
    pWriter.Close();
}

void UserData::WriteXml(pugi::xml_node pRoot) const {
    XmlForm::AddString(pRoot, "Email", email);
    XmlForm::AddString(pRoot, "Token", token);
    XmlForm::AddString(pRoot, "Language", currentLanguage);
    XmlForm::AddBool(pRoot, "Sound", sound);
    if (potShapes) XmlForm::AddBool(pRoot, "PotShapes", true);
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

// Dispatches on the element's name, so the order of the elements does not matter and unknown ones
// are ignored.
std::shared_ptr<UserData> UserData::ReadXml(pugi::xml_node pRoot) {
    auto user = std::make_shared<UserData>();
    XmlForm::ForEachFirstChild(pRoot, [&user](std::string_view pName, pugi::xml_node pChild) {
        if (pName == "Email") {
            user->email = XmlForm::ReadString(pChild);
        } else if (pName == "Token") {
            user->token = XmlForm::ReadString(pChild);
        } else if (pName == "Language") {
            user->currentLanguage = XmlForm::ReadString(pChild);
        } else if (pName == "Sound") {
            // The assignment sits inside the lambda, so the field changes only once ReadBool has
            // returned a value; if it throws, the field stays as it was.
            XmlForm::ReadOrKeep(pChild, [&] { user->sound = XmlForm::ReadBool(pChild); });
        } else if (pName == "PotShapes") {
            XmlForm::ReadOrKeep(pChild, [&] { user->potShapes = XmlForm::ReadBool(pChild); });
        } else if (pName == "IntroWasPlayed") {
            XmlForm::ReadOrKeep(pChild, [&] { user->introWasPlayed = XmlForm::ReadBool(pChild); });
        } else if (pName == "currentKid") {
            // Read from its own element and not matched here with the entries of kids, so do not
            // rely on this pointer being equal to one in that list.
            user->currentKid = ReadKid(pChild);
        } else if (pName == "Kids") {
            for (pugi::xml_node item : pChild.children("Kid")) {
                // A nil item comes back as null and is dropped, so this loop adds no null entries.
                if (auto kid = ReadKid(item)) user->kids.push_back(std::move(kid));
            }
        } else if (pName == "GuestKid") {
            user->guestKid = ReadKid(pChild);
        } else if (pName == "LaunchCount") {
            XmlForm::ReadOrKeep(pChild, [&] { user->launchCount = XmlForm::ReadInt32(pChild); });
        } else if (pName == "NbTimesEnteredDashboard") {
            XmlForm::ReadOrKeep(pChild, [&] { user->nbTimesEnteredDashboard = XmlForm::ReadInt32(pChild); });
        } else if (pName == "UseBritishAccent") {
            XmlForm::ReadOrKeep(pChild, [&] { user->useBritishAccent = XmlForm::ReadInt32(pChild); });
        } else if (pName == "AddedWords") {
            // A nil element leaves the list as constructed.
            if (!XmlForm::IsNil(pChild)) user->addedWords = XmlForm::ReadStringList(pChild);
        }
    });
    return user;
}
