#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "account/KidData.h"

// The persisted account record ("UserAccount" in DataFile.xml).
class UserData {
public:
    static constexpr const char* XmlRoot = "UserAccount";

    // Account e-mail and session token; logged in when the token is non-empty.
    std::optional<std::string> email;
    std::optional<std::string> token;
    // Two-letter language code of the app's language table.
    std::optional<std::string> currentLanguage;
    bool sound = true;
    // The pots carry their shapes. Written only when set, so that a file of
    // a family that never asked for them keeps its form.
    bool potShapes = false;
    // Written as false; nothing depends on it.
    bool introWasPlayed = false;
    // The selected kid; after loading, the entry of kids with its first name.
    std::shared_ptr<KidData> currentKid;
    // All kid profiles, deleted ones included; new kids go to the front.
    std::vector<std::shared_ptr<KidData>> kids;
    // Read and written back unchanged.
    std::shared_ptr<KidData> guestKid;
    // App starts since the record was (re)initialised.
    int launchCount = 1;
    int nbTimesEnteredDashboard = 0;
    // Written as 0 and empty; nothing depends on them.
    int useBritishAccent = 0;
    std::vector<std::string> addedWords;

    // currentLanguage is the device language code.
    UserData();

    // The code of the device's language (as AccountManager::Language() finds it):
    // the English name of the default locale's language matched against the
    // platform's languages; one outside availableLanguage gives "en".
    static std::string DeviceLanguageCode();
    // Records made on this thread from now on take pCode as the device's
    // language instead of asking the platform (none: they ask it again), so
    // that a load on a worker leaves the platform alone.
    static void SetDeviceLanguageOnThisThread(std::optional<std::string> pCode);

    void WriteXml(pugi::xml_node pRoot) const;
    // The whole file through the file writer; pWriteKid, when given, writes
    // each kid's element (name "currentKid", "Kid" or "GuestKid") instead.
    using KidWriter = std::function<void(XmlFileWriter&, const KidData&, std::string_view pName)>;
    void WriteFile(XmlFileWriter& pWriter, const KidWriter& pWriteKid = nullptr) const;
    // Throws XmlFormError on a bad value.
    static std::shared_ptr<UserData> ReadXml(pugi::xml_node pRoot);
};
