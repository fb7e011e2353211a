#include "account/KidState.h"

#include <cstring>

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

std::shared_ptr<KidState> KidState::ReadXml(pugi::xml_node pElement) {
    auto state = std::make_shared<KidState>();
    bool seenDrawings = false, seenTutorials = false, seenUpdate = false, seenTotal = false, seenSession = false,
         seenSessionDate = false;
    for (pugi::xml_node child : pElement.children()) {
        if (child.type() != pugi::node_element) continue;
        const char* name = child.name();
        if (!seenDrawings && std::strcmp(name, "Drawings") == 0) {
            seenDrawings = true;
            if (!XmlForm::IsNil(child)) state->LibertyList = XmlForm::ReadStringList(child);
        } else if (!seenTutorials && std::strcmp(name, "Tutorials") == 0) {
            seenTutorials = true;
            if (!XmlForm::IsNil(child)) state->TutoList = XmlForm::ReadStringList(child);
        } else if (!seenUpdate && std::strcmp(name, "lastUpdate") == 0) {
            seenUpdate = true;
            state->lastUpdate = XmlForm::ReadDateTime(child);
        } else if (!seenTotal && std::strcmp(name, "totalTime") == 0) {
            seenTotal = true;
            state->totalTime = XmlForm::ReadUInt32(child);
        } else if (!seenSession && std::strcmp(name, "lastSessionTime") == 0) {
            seenSession = true;
            state->lastSessionTime = XmlForm::ReadUInt32(child);
        } else if (!seenSessionDate && std::strcmp(name, "lastSessionDate") == 0) {
            seenSessionDate = true;
            state->lastSessionDate = XmlForm::ReadDateTime(child);
        }
    }
    return state;
}
