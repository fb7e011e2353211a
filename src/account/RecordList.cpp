/*
 * Turns strings into shared immutable records and back, and compares lists. Construction and
 * insert make a new record object for each string, while ToVector copies the texts out.
 */
#include "account/RecordList.h"

#include <algorithm>

RecordList::RecordList(const std::vector<std::string>& pRecords) {
    items.reserve(pRecords.size());
    for (const std::string& record : pRecords) items.push_back(Make(record));
}

RecordList::RecordList(std::vector<std::string>&& pRecords) {
    items.reserve(pRecords.size());
    for (std::string& record : pRecords) items.push_back(Make(std::move(record)));
    // The moved-from strings are dropped, so the caller's vector ends up empty.
    pRecords.clear();
}

RecordList::RecordList(std::initializer_list<std::string> pRecords) {
    items.reserve(pRecords.size());
    for (const std::string& record : pRecords) items.push_back(Make(record));
}

std::vector<std::string> RecordList::ToVector() const {
    std::vector<std::string> texts;
    texts.reserve(items.size());
    for (const Record& record : items) texts.push_back(*record);
    return texts;
}

// The insertion can move the storage, so earlier iterators are void; go on with the returned one,
// which points at the new record.
RecordList::const_iterator RecordList::insert(const_iterator pAt, std::string pRecord) {
    return const_iterator(items.insert(pAt.at, Make(std::move(pRecord))));
}

bool operator==(const RecordList& pOne, const RecordList& pOther) {
    // Pointers first: a shared record is equal without a read of its text.
    return std::equal(pOne.items.begin(), pOne.items.end(), pOther.items.begin(), pOther.items.end(),
                      [](const RecordList::Record& pA, const RecordList::Record& pB) { return pA == pB || *pA == *pB; });
}

bool operator==(const RecordList& pOne, const std::vector<std::string>& pOther) {
    return std::equal(pOne.begin(), pOne.end(), pOther.begin(), pOther.end());
}
