#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A saved drawing: the edit count, "|", then the grid string. Free drawings
// and tutorial drawings are kept as lists of these in the kid's state.
class DrawingRecord {
public:
    // Field counts of current free-drawing records: grids of 48, 120, 196, 224 and 240 cells.
    static constexpr int currentFieldCounts[] = {99, 243, 395, 451, 483};
    // The same grids as bare grid strings, as an older version stored them.
    static constexpr int legacyFieldCounts[] = {98, 242, 394, 450, 482};

    // "0|" + the grid string: a drawing saved for the first time.
    static std::string NewRecord(std::string_view pGridString);
    static std::string WithEditCount(int pEditCount, std::string_view pGridString);

    // Everything after the first "|" (the whole text when there is none).
    static std::string_view GridStringOf(std::string_view pRecord);
    // The integer before the first "|", when it reads as one.
    static std::optional<int> EditCountOf(std::string_view pRecord);
    static int FieldCount(std::string_view pRecord);
    static bool IsCurrentFreeDrawing(std::string_view pRecord);
    static bool IsLegacyFreeDrawing(std::string_view pRecord);

    // Why the record cannot be shown (an edit count or a grid string that
    // does not read), or none for a valid record.
    static std::optional<std::string> Fault(std::string_view pRecord);

    // The same verdict from the record's shape alone (edit count, the two
    // counts, enough fields), without reading a colour: what the home rows
    // check for thousands of records. A colour that does not read then shows
    // as a blank card.
    static std::optional<std::string> ShapeFault(std::string_view pRecord);

    // Older free drawings were stored without an edit count: every record of
    // an older field count gets "0|" in front, in one pass. Records of any
    // other count are left as they are, so that an unreadable one is not
    // prefixed again at every start. True when one changed.
    static bool MigrateLegacy(std::vector<std::string>& pLstRecords);

    // Removes the first record equal to pRecord; false when there is none.
    static bool RemoveFirst(std::vector<std::string>& pLstRecords, const std::string& pRecord);
};
