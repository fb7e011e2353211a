// Drawing records come from the kid's saved state; one record a line here.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzEnvironment.h"
#include "library/DrawingRecord.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnvironment::Install();
    return 0;
}

namespace {

// Splits at each '\n' and keeps empty lines: "a\n" gives "a" and "", and empty text gives one
// empty line. So the result is never empty.
std::vector<std::string> Lines(std::string_view pText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= pText.size()) {
        // With no newline left, find returns npos and min brings it down to the size; start then
        // becomes size + 1 and ends the loop.
        const std::size_t end = std::min(pText.find('\n', start), pText.size());
        lines.emplace_back(pText.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    const std::string_view text(reinterpret_cast<const char*>(pData), pSize);
    std::vector<std::string> records = Lines(text);
    for (const std::string& record : records) {
        // The results are dropped: these readers only have to get through any record without
        // crashing.
        DrawingRecord::GridStringOf(record);
        DrawingRecord::EditCountOf(record);
        DrawingRecord::FieldCount(record);
        DrawingRecord::IsCurrentFreeDrawing(record);
        DrawingRecord::Fault(record);
    }
    // MigrateLegacy changes the records in place, so the originals are copied first to compare
    // against.
    const std::vector<std::string> before = records;
    DrawingRecord::MigrateLegacy(records);
    // Migration only ever adds a prefix: nothing of a record is lost.
    if (records.size() != before.size()) __builtin_trap();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!std::string_view(records[i]).ends_with(before[i])) __builtin_trap();
    }
    if (!before.empty()) DrawingRecord::RemoveFirst(records, records.front());
    return 0;
}
