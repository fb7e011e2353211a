/*
 * Builds and reads saved drawings as plain text, split at the first bar into an edit count and a
 * grid string. Checks come in two strengths: ShapeFault reads the leading numbers and counts bars,
 * while Fault has GridString read the grid itself. Whether a free drawing is current or legacy is
 * told from its number of fields alone, which MigrateLegacy relies on.
 */
#include "library/DrawingRecord.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "canvas/GridString.h"

std::string DrawingRecord::NewRecord(std::string_view pGridString) { return WithEditCount(0, pGridString); }

std::string DrawingRecord::WithEditCount(int pEditCount, std::string_view pGridString) {
    return std::to_string(pEditCount) + "|" + std::string(pGridString);
}

std::string_view DrawingRecord::GridStringOf(std::string_view pRecord) {
    const auto bar = pRecord.find('|');
    // The view points into pRecord and must not outlive its text.
    return bar == std::string_view::npos ? pRecord : pRecord.substr(bar + 1);
}

std::optional<int> DrawingRecord::EditCountOf(std::string_view pRecord) {
    const std::string_view text = pRecord.substr(0, pRecord.find('|'));
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be a number: "12x", an empty field, a negative count and one too large
    // for an int all give none.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() || value < 0) return std::nullopt;
    return value;
}

namespace {
// Sixteen bytes at a time: the start counts the bars of every record of the
// kid, megabytes of them, before home shows.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

std::size_t CountBars(const char* pText, std::size_t pSize) {
    Bytes16 bars;
    std::memset(&bars, '|', sizeof bars);
    std::size_t count = 0;
    std::size_t at = 0;
    while (pSize - at >= sizeof(Bytes16)) {
        // Lanes count up to 255 before they are added up.
        Bytes16 lanes{};
        // At most 255 chunks, 4080 bytes, go into one round. A text of 100 bytes takes 6 chunks,
        // and the 4 bytes left over go to the plain loop at the end.
        const std::size_t stop = at + std::min<std::size_t>(255, (pSize - at) / sizeof(Bytes16)) * sizeof(Bytes16);
        for (; at < stop; at += sizeof(Bytes16)) {
            Bytes16 chunk;
            std::memcpy(&chunk, pText + at, sizeof chunk);
            // A lane that matches is all ones: subtracting it adds one.
            lanes -= reinterpret_cast<Bytes16>(chunk == bars);
        }
        for (std::size_t lane = 0; lane < sizeof(Bytes16); ++lane) count += lanes[lane];
    }
    for (; at < pSize; ++at) count += pText[at] == '|' ? 1 : 0;
    return count;
}
}  // namespace

int DrawingRecord::FieldCount(std::string_view pRecord) {
    // There is one field more than bars, so "0|6|8" has 3 and an empty text has 1.
    return static_cast<int>(CountBars(pRecord.data(), pRecord.size())) + 1;
}

bool DrawingRecord::IsCurrentFreeDrawing(std::string_view pRecord) {
    const int count = FieldCount(pRecord);
    // Only an exact count qualifies: a grid of 48 cells has the edit count, two sides and 96
    // colours, 99 in all.
    return std::find(std::begin(currentFieldCounts), std::end(currentFieldCounts), count) != std::end(currentFieldCounts);
}

bool DrawingRecord::IsLegacyFreeDrawing(std::string_view pRecord) {
    const int count = FieldCount(pRecord);
    return std::find(std::begin(legacyFieldCounts), std::end(legacyFieldCounts), count) != std::end(legacyFieldCounts);
}

std::optional<std::string> DrawingRecord::Fault(std::string_view pRecord) {
    if (pRecord.find('|') == std::string_view::npos) return "no edit count";
    if (!EditCountOf(pRecord)) return "the edit count \"" + std::string(pRecord.substr(0, pRecord.find('|'))) + "\" is not a number";
    std::string error;
    if (!GridString::Read(GridStringOf(pRecord), error)) return error;
    return std::nullopt;
}

std::optional<std::string> DrawingRecord::ShapeFault(std::string_view pRecord) {
    if (pRecord.find('|') == std::string_view::npos) return "no edit count";
    if (!EditCountOf(pRecord)) return "the edit count \"" + std::string(pRecord.substr(0, pRecord.find('|'))) + "\" is not a number";
    const std::string_view grid = GridStringOf(pRecord);
    int counts[2] = {0, 0};
    std::size_t at = 0;
    for (int& count : counts) {
        const std::size_t end = std::min(grid.find('|', at), grid.size());
        const auto [stop, error] = std::from_chars(grid.data() + at, grid.data() + end, count);
        // Each side must fill its whole field and lie from 1 to MaxSide, which also bounds the
        // product below.
        if (error != std::errc{} || stop != grid.data() + end || count < 1 || count > GridString::MaxSide) return "bad grid size";
        at = end + 1;
    }
    // Sides of 6 and 8 need 3 + 2 * 48 = 99 fields. Extra fields are let through.
    if (FieldCount(pRecord) < 3 + 2 * counts[0] * counts[1]) return "too few colours for its grid";
    return std::nullopt;
}

bool DrawingRecord::MigrateLegacy(std::vector<std::string>& pLstRecords) {
    bool changed = false;
    for (std::string& record : pLstRecords) {
        if (!IsLegacyFreeDrawing(record)) continue;
        // The added field takes the record out of the legacy counts, 98 becoming 99, so a second
        // run leaves it alone.
        record = NewRecord(record);
        changed = true;
    }
    return changed;
}

bool DrawingRecord::RemoveFirst(std::vector<std::string>& pLstRecords, const std::string& pRecord) {
    const auto found = std::find(pLstRecords.begin(), pLstRecords.end(), pRecord);
    if (found == pLstRecords.end()) return false;
    // Equal records further on stay, so one call takes away just one of several identical
    // drawings.
    pLstRecords.erase(found);
    return true;
}
