/*
 * Saves a kid's state as XML children and reads it back: two record lists, two dates and two
 * counts of time. WriteXml builds the children under a pugixml node, WriteFile sends the same
 * names in the same order through a file writer, and ReadXml picks them up by name. A field added
 * to one writer has to be added to the other and to the reader, or it is lost on the way.
 */
#include "account/KidState.h"

#include "account/XmlForm.h"

KidState::KidState() : lastUpdate(DateTime::UtcNow()) {}

bool KidState::IsMoreAdvancedThan(const KidState& pOther) const { return totalTime >= pOther.totalTime; }

void KidState::WriteXml(pugi::xml_node pElement) const {
    XmlForm::AddStringList(pElement, "Drawings", LibertyList);
    XmlForm::AddStringList(pElement, "Tutorials", TutoList);
    XmlForm::AddDateTime(pElement, "lastUpdate", lastUpdate);
    XmlForm::AddInt(pElement, "totalTime", totalTime);
    XmlForm::AddInt(pElement, "lastSessionTime", lastSessionTime);
    XmlForm::AddDateTime(pElement, "lastSessionDate", lastSessionDate);
}

void KidState::WriteFile(XmlFileWriter& pWriter) const {
    pWriter.StringList("Drawings", LibertyList);
    pWriter.StringList("Tutorials", TutoList);
    pWriter.Text("lastUpdate", lastUpdate.ToRoundTripString());
    pWriter.Text("totalTime", std::to_string(totalTime));
    pWriter.Text("lastSessionTime", std::to_string(lastSessionTime));
    pWriter.Text("lastSessionDate", lastSessionDate.ToRoundTripString());
}

// Starts from a fresh state, so a child that is absent leaves its default: empty lists, zero
// times, and for lastUpdate the moment of reading.
std::shared_ptr<KidState> KidState::ReadXml(pugi::xml_node pElement) {
    auto state = std::make_shared<KidState>();
    XmlForm::ForEachFirstChild(pElement, [&state](std::string_view pName, pugi::xml_node pChild) {
        if (pName == "Drawings") {
            // A nil list is passed over and leaves the list empty.
            if (!XmlForm::IsNil(pChild)) state->LibertyList = XmlForm::ReadStringList(pChild);
        } else if (pName == "Tutorials") {
            if (!XmlForm::IsNil(pChild)) state->TutoList = XmlForm::ReadStringList(pChild);
        } else if (pName == "lastUpdate") {
            XmlForm::ReadOrKeep(pChild, [&] { state->lastUpdate = XmlForm::ReadDateTime(pChild); });
        } else if (pName == "totalTime") {
            XmlForm::ReadOrKeep(pChild, [&] { state->totalTime = XmlForm::ReadUInt32(pChild); });
        } else if (pName == "lastSessionTime") {
            XmlForm::ReadOrKeep(pChild, [&] { state->lastSessionTime = XmlForm::ReadUInt32(pChild); });
        } else if (pName == "lastSessionDate") {
            XmlForm::ReadOrKeep(pChild, [&] { state->lastSessionDate = XmlForm::ReadDateTime(pChild); });
        }
    });
    return state;
}
