/*
 * Keeps one kid's profile and carries it between memory and XML. WriteXml fills a pugixml node and
 * WriteFile streams through the file writer; both put out the same elements in the same order, and
 * ReadXml takes them back by name. The pending change is private and goes through SetFlagUpdate,
 * which also stamps the state and clears the send flag. A load uses that setter too, so reading a
 * kid with something to send does not give back the exact times that were written.
 */
#include "account/KidData.h"

#include "account/NameFold.h"
#include "account/XmlForm.h"
#include "engine/Md5.h"
#include "services/TranslationManager.h"

KidData::KidData() : state(std::make_shared<KidState>()) {}

void KidData::SetFlagUpdate(KidFlagUpdate pValue) {
    // A kid not yet created on the server stays a creation, and a pending
    // picture is not lost to a plain update.
    const bool updateValue = pValue == KidFlagUpdate::STATE_UPDATE || pValue == KidFlagUpdate::STATE_UPDATE_WITH_AVATAR;
    // Both returns come before the stamp and the send flag reset, so a refused update leaves the
    // kid wholly untouched. STATE_DELETE and STATE_NONE still get through: a kid in STATE_CREATE
    // that is deleted becomes STATE_DELETE.
    if (flagUpdate == KidFlagUpdate::STATE_CREATE && updateValue) return;
    if (flagUpdate == KidFlagUpdate::STATE_UPDATE_WITH_AVATAR && pValue == KidFlagUpdate::STATE_UPDATE) return;
    // The state can be null here, since a nil <state> element reads as none.
    if (pValue != KidFlagUpdate::STATE_NONE && state) state->lastUpdate = DateTime::UtcNow();
    flagUpdate = pValue;
    // This happens for STATE_NONE as well, so code that marks a kid as accepted must set flagSend
    // after calling the setter, not before.
    flagSend = KidFlagSend::STATE_NONE;
}

std::string KidData::FirstName() const {
    if (!firstname) return "";
    const std::string translation = TranslationManager::Instance().Translate("kidName");
    std::string shown;
    const std::string& name = *firstname;
    std::size_t at = 0;
    while (true) {
        const std::size_t found = name.find("Kid", at);
        if (found == std::string::npos) break;
        shown.append(name, at, found - at);
        shown += translation;
        // Steps over the three letters in the stored name, not in the result, so a translation
        // that itself holds "Kid" is not replaced again. With "Enfant" as translation, "Kid 2"
        // becomes "Enfant 2".
        at = found + 3;
    }
    // Adds what follows the last match; a name without "Kid" is copied whole here, as at is still
    // 0.
    shown.append(name, at, std::string::npos);
    return shown;
}

bool KidData::hasValidID(const KidData* pKid) { return pKid && pKid->id && !pKid->id->empty(); }

bool KidData::IsSameKid(const KidData& pOne, const KidData& pOther) {
    // Two valid ids settle it alone: kids with equal names but different ids are different kids.
    // The name counts only when at least one side has no id yet.
    if (hasValidID(&pOne) && hasValidID(&pOther)) return *pOne.id == *pOther.id;
    return pOne.firstname && pOther.firstname && NameFold::Same(*pOne.firstname, *pOther.firstname);
}

bool KidData::SameRecordAs(const KidData& pOther) const {
    // The load stamps each copy's lastUpdate (and resets its send flag) on its own, so those are left out.
    const auto sameState = [](const std::shared_ptr<KidState>& pOne, const std::shared_ptr<KidState>& pTwo) {
        // Two missing states are equal, one missing state is not; past this line both can be
        // dereferenced.
        if (!pOne || !pTwo) return pOne == pTwo;
        return pOne->LibertyList == pTwo->LibertyList && pOne->TutoList == pTwo->TutoList && pOne->totalTime == pTwo->totalTime &&
               pOne->lastSessionTime == pTwo->lastSessionTime && pOne->lastSessionDate == pTwo->lastSessionDate;
    };
    return id == pOther.id && firstname == pOther.firstname && pictureUrl == pOther.pictureUrl && pictureName == pOther.pictureName &&
           gender == pOther.gender && pictureData == pOther.pictureData && flagUpdate == pOther.flagUpdate &&
           sameState(state, pOther.state);
}

std::string KidData::PictureNameOf(const std::string& pPictureUrl) {
    return Md5::HexDigest(pPictureUrl) + ".png";
}

void KidData::WriteXml(pugi::xml_node pElement) const {
    if (id) pElement.append_attribute("id") = id->c_str();
    XmlForm::AddString(pElement, "Firstname", firstname);
    XmlForm::AddString(pElement, "Picture", pictureUrl);
    XmlForm::AddString(pElement, "PictureName", pictureName);
    XmlForm::AddString(pElement, "Gender", gender);
    XmlForm::AddString(pElement, "pictureData", pictureData);
    XmlForm::AddText(pElement, "flagSend", ToString(flagSend));
    if (state) state->WriteXml(pElement.append_child("state"));
    XmlForm::AddText(pElement, "FlagUpdate", ToString(flagUpdate));
}

void KidData::WriteFile(XmlFileWriter& pWriter, std::string_view pName) const {
    if (state) {
        std::size_t drawn = 0;
        for (const auto* list : {&state->LibertyList, &state->TutoList}) {
            // Sizes the request from the drawings: ten records of 1000 bytes make drawn 10400, and
            // 21824 is asked for below.
            for (const std::string& record : *list) drawn += record.size() + 40;
        }
        pWriter.Reserve(2 * drawn + 1024);
    }
    XmlFileWriter::Attributes attributes;
    if (id) attributes.emplace_back("id", *id);
    pWriter.Open(pName, attributes);
    const auto optional = [&pWriter](std::string_view pElement, const std::optional<std::string>& pValue) {
        if (pValue) pWriter.Text(pElement, *pValue);
    };
    optional("Firstname", firstname);
    optional("Picture", pictureUrl);
    optional("PictureName", pictureName);
    optional("Gender", gender);
    optional("pictureData", pictureData);
    pWriter.Text("flagSend", ToString(flagSend));
    if (state) {
        pWriter.Open("state");
        state->WriteFile(pWriter);
        pWriter.Close();
    }
    pWriter.Text("FlagUpdate", ToString(flagUpdate));
    pWriter.Close();
}

std::shared_ptr<KidData> KidData::ReadXml(pugi::xml_node pElement) {
    auto kid = std::make_shared<KidData>();
    // A missing attribute tests false and leaves id unset, while an empty one gives an empty id,
    // which hasValidID refuses.
    if (pugi::xml_attribute attribute = pElement.attribute("id")) kid->id = attribute.value();

    // Held back until the children are read: applied at once, its stamp could land on a state that
    // a later <state> replaces, and a later <flagSend> could undo its reset.
    std::optional<KidFlagUpdate> flagUpdate;
    XmlForm::ForEachFirstChild(pElement, [&kid, &flagUpdate](std::string_view pName, pugi::xml_node pChild) {
        if (pName == "Firstname") {
            kid->firstname = XmlForm::ReadString(pChild);
        } else if (pName == "Picture") {
            kid->pictureUrl = XmlForm::ReadString(pChild);
        } else if (pName == "PictureName") {
            kid->pictureName = XmlForm::ReadString(pChild);
        } else if (pName == "Gender") {
            kid->gender = XmlForm::ReadString(pChild);
        } else if (pName == "pictureData") {
            kid->pictureData = XmlForm::ReadString(pChild);
        } else if (pName == "flagSend") {
            XmlForm::ReadOrKeep(pChild, [&] {
                const auto value = ParseKidFlagSend(XmlForm::TrimmedValue(pChild));
                if (!value) throw XmlFormError("bad value in <flagSend>");
                kid->flagSend = *value;
            });
        } else if (pName == "state") {
            kid->state = XmlForm::IsNil(pChild) ? nullptr : KidState::ReadXml(pChild);
        } else if (pName == "FlagUpdate") {
            XmlForm::ReadOrKeep(pChild, [&] {
                flagUpdate = ParseKidFlagUpdate(XmlForm::TrimmedValue(pChild));
                if (!flagUpdate) throw XmlFormError("bad value in <FlagUpdate>");
            });
        }
    });
    // Through the setter, after the send flag and the state: a kid that still
    // has something to send comes back unsent, stamped with the load time.
    if (flagUpdate) kid->SetFlagUpdate(*flagUpdate);
    return kid;
}
