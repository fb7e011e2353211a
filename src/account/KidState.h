#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "account/DateTime.h"
#include "account/RecordList.h"
#include "account/XmlFileWriter.h"

// A kid's saved state: the drawing records and the play times.
class KidState {
public:
    static constexpr const char* XmlRoot = "KidState";

    // Saved free drawings and tutorial drawings, one record string each; a
    // copy of the state shares the records.
    RecordList LibertyList;
    RecordList TutoList;
    // Time of the kid's last change (UTC).
    DateTime lastUpdate;
    // As received from the server; 0 and the minimum date for a local kid.
    std::uint32_t totalTime = 0;
    std::uint32_t lastSessionTime = 0;
    DateTime lastSessionDate = DateTime::MinValue();

    // lastUpdate is the current UTC time.
    KidState();

    // True when this state's total time is at least the other's (so two equal
    // states are each more advanced than the other).
    bool IsMoreAdvancedThan(const KidState& pOther) const;

    // The children of a KidState element, in file order.
    void WriteXml(pugi::xml_node pElement) const;
    // The same children through the file writer, inside an element it has opened.
    void WriteFile(XmlFileWriter& pWriter) const;
    // Reads an element of this form; throws XmlFormError on a bad value.
    static std::shared_ptr<KidState> ReadXml(pugi::xml_node pElement);
};
