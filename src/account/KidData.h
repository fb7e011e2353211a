#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "account/KidFlagSend.h"
#include "account/KidFlagUpdate.h"
#include "account/KidState.h"

// One kid profile. Kids are shared records (std::shared_ptr<KidData>): the
// account's list, its current kid and the screens hold the same objects.
// Strings are optional because a null string is left out of the file while an
// empty one is written as an empty element.
class KidData {
public:
    // Server id; none or empty for a kid the server has not yet sent back.
    std::optional<std::string> id;
    // The first name as stored (FirstName() is the shown name).
    std::optional<std::string> firstname;
    // URL of the kid's picture on the server, and the file name derived from it.
    std::optional<std::string> pictureUrl;
    std::optional<std::string> pictureName;
    // As given by the server; sent back unchanged.
    std::optional<std::string> gender;
    // A new picture as Base64 of PNG bytes, waiting to be sent.
    std::optional<std::string> pictureData;
    // Whether the server has accepted the kid's current data.
    KidFlagSend flagSend = KidFlagSend::STATE_NONE;
    // The kid's drawings and times; a new kid has a new state.
    std::shared_ptr<KidState> state;

    KidData();

    // What must be sent to the server for this kid.
    KidFlagUpdate FlagUpdate() const { return flagUpdate; }
    // Ignored for STATE_UPDATE(_WITH_AVATAR) on a kid still to be created, and for
    // STATE_UPDATE on a kid with a pending picture. Otherwise any value other than
    // STATE_NONE stamps the state's lastUpdate with the current UTC time, the flag
    // takes the value and the send flag goes back to STATE_NONE.
    void SetFlagUpdate(KidFlagUpdate pValue);

    // firstname with every "Kid" replaced by the translation of "kidName", so
    // the default names show in the user's language; empty without a name.
    std::string FirstName() const;

    // The kid exists and has a non-empty id.
    static bool hasValidID(const KidData* pKid);
    static bool hasValidID(const std::shared_ptr<KidData>& pKid) { return hasValidID(pKid.get()); }
    // The same profile: both ids valid and equal, or, when they are not both
    // valid, both first names set and equal.
    static bool IsSameKid(const KidData& pOne, const KidData& pOther);
    // Every field the file keeps is the same, but for the time stamps a load sets.
    bool SameRecordAs(const KidData& pOther) const;

    // The picture's file name: lower-case hexadecimal MD5 of the URL's UTF-8
    // bytes, then ".png".
    static std::string PictureNameOf(const std::string& pPictureUrl);

    // The id attribute and the children of a kid element, in file order.
    void WriteXml(pugi::xml_node pElement) const;
    // The kid's element, named pName, through the file writer.
    void WriteFile(XmlFileWriter& pWriter, std::string_view pName) const;
    // Reads a kid element; "FlagUpdate" goes through the setter after every other
    // child. Throws XmlFormError on a bad value.
    static std::shared_ptr<KidData> ReadXml(pugi::xml_node pElement);

private:
    KidFlagUpdate flagUpdate = KidFlagUpdate::STATE_NONE;
};
