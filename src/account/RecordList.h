#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// A shelf of drawing records whose records are shared and never change once
// made: a copy of the list copies pointers, not drawings, so that a save can
// hand a snapshot of a large library to a worker at once. Read like a vector of
// strings; a record is changed by putting a new one in its place. Two lists that
// hold the same record objects in the same order are equal without a look at
// their text (see SameRecordsAs), which is how the writers tell what changed.
class RecordList {
public:
    using Record = std::shared_ptr<const std::string>;
    using value_type = std::string;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const std::string&;
    using const_reference = const std::string&;

    // Reads the records; there is no writing through an iterator.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        const_iterator() = default;
        reference operator*() const { return **at; }
        pointer operator->() const { return at->get(); }
        reference operator[](difference_type pOffset) const { return *at[pOffset]; }
        const_iterator& operator++() { ++at; return *this; }
        const_iterator operator++(int) { return const_iterator(at++); }
        const_iterator& operator--() { --at; return *this; }
        const_iterator operator--(int) { return const_iterator(at--); }
        const_iterator& operator+=(difference_type pOffset) { at += pOffset; return *this; }
        const_iterator& operator-=(difference_type pOffset) { at -= pOffset; return *this; }
        friend const_iterator operator+(const_iterator pIt, difference_type pOffset) { return pIt += pOffset; }
        friend const_iterator operator+(difference_type pOffset, const_iterator pIt) { return pIt += pOffset; }
        friend const_iterator operator-(const_iterator pIt, difference_type pOffset) { return pIt -= pOffset; }
        friend difference_type operator-(const const_iterator& pOne, const const_iterator& pOther) { return pOne.at - pOther.at; }
        friend bool operator==(const const_iterator& pOne, const const_iterator& pOther) { return pOne.at == pOther.at; }
        // Spelt out: the browser build's library has no three-way comparison of its iterators.
        friend bool operator<(const const_iterator& pOne, const const_iterator& pOther) { return pOne.at < pOther.at; }
        friend bool operator>(const const_iterator& pOne, const const_iterator& pOther) { return pOne.at > pOther.at; }
        friend bool operator<=(const const_iterator& pOne, const const_iterator& pOther) { return pOne.at <= pOther.at; }
        friend bool operator>=(const const_iterator& pOne, const const_iterator& pOther) { return pOne.at >= pOther.at; }

    private:
        friend class RecordList;
        using Inner = std::vector<Record>::const_iterator;
        explicit const_iterator(Inner pAt) : at(pAt) {}
        Inner at;
    };
    using iterator = const_iterator;

    RecordList() = default;
    // The records of a vector of strings, each made a shared record.
    explicit RecordList(const std::vector<std::string>& pRecords);
    explicit RecordList(std::vector<std::string>&& pRecords);
    RecordList(std::initializer_list<std::string> pRecords);
    template <class Iterator>
    explicit RecordList(Iterator pFirst, Iterator pLast) {
        for (; pFirst != pLast; ++pFirst) push_back(std::string(*pFirst));
    }
    RecordList& operator=(const std::vector<std::string>& pRecords) { return *this = RecordList(pRecords); }
    RecordList& operator=(std::vector<std::string>&& pRecords) { return *this = RecordList(std::move(pRecords)); }
    RecordList& operator=(std::initializer_list<std::string> pRecords) { return *this = RecordList(pRecords); }

    // A copy of the texts, for code that works on strings (it costs what the drawings weigh).
    operator std::vector<std::string>() const { return ToVector(); }
    std::vector<std::string> ToVector() const;

    size_type size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    const_iterator begin() const { return const_iterator(items.begin()); }
    const_iterator end() const { return const_iterator(items.end()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const std::string& operator[](size_type pIndex) const { return *items[pIndex]; }
    const std::string& at(size_type pIndex) const { return *items.at(pIndex); }
    const std::string& front() const { return *items.front(); }
    const std::string& back() const { return *items.back(); }

    void push_back(std::string pRecord) { items.push_back(Make(std::move(pRecord))); }
    const_iterator insert(const_iterator pAt, std::string pRecord);
    template <class Iterator>
    const_iterator insert(const_iterator pAt, Iterator pFirst, Iterator pLast) {
        std::vector<Record> added;
        for (; pFirst != pLast; ++pFirst) added.push_back(Make(std::string(*pFirst)));
        return const_iterator(items.insert(pAt.at, added.begin(), added.end()));
    }
    const_iterator erase(const_iterator pAt) { return const_iterator(items.erase(pAt.at)); }
    const_iterator erase(const_iterator pFirst, const_iterator pLast) { return const_iterator(items.erase(pFirst.at, pLast.at)); }
    void pop_back() { items.pop_back(); }
    void clear() { items.clear(); }
    void reserve(size_type pCount) { items.reserve(pCount); }
    // Drops the records pRemoved picks; the others keep their record objects.
    template <class Predicate>
    void RemoveIf(Predicate pRemoved) {
        std::erase_if(items, [&pRemoved](const Record& pRecord) { return pRemoved(*pRecord); });
    }
    // The record at pIndex becomes pRecord (a new record object).
    void Set(size_type pIndex, std::string pRecord) { items[pIndex] = Make(std::move(pRecord)); }

    // The shared record itself: a worker may keep it, it never changes.
    const Record& Shared(size_type pIndex) const { return items[pIndex]; }
    // Whether both lists hold the very same record objects, in order (no text is read).
    bool SameRecordsAs(const RecordList& pOther) const { return items == pOther.items; }

    friend bool operator==(const RecordList& pOne, const RecordList& pOther);
    friend bool operator==(const RecordList& pOne, const std::vector<std::string>& pOther);

private:
    static Record Make(std::string pRecord) { return std::make_shared<const std::string>(std::move(pRecord)); }

    std::vector<Record> items;
};
