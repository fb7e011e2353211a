/*
 * Holds RecordList to the behaviour of a plain vector of strings and checks what its copies share.
 * A random walk makes the same change to a list and to a model vector, then compares the two after
 * every step. The other tests use small fixed lists to tell equal texts apart from identical
 * record objects, which is the difference between == and SameRecordsAs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "account/RecordList.h"

namespace {

// Only seven texts can come out, "0|1|1|0,0,0" to "0|1|1|6,0,0", so equal records are frequent and
// the search by text below often finds one.
std::string RandomRecord(std::mt19937& pRandom) {
    return "0|1|1|" + std::to_string(pRandom() % 7) + ",0,0";
}

}  // namespace

// Each change, on a list and on a vector of strings alike: the list reads as
// the vector after every step, whatever the history.
TEST(RecordList, ReadsAsTheVectorOfStringsAfterAnyHistory) {
    // The seed differs from run to run. A failed check prints it, and putting that number here
    // repeats the same draws.
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    RecordList list;
    std::vector<std::string> model;
    using Change = std::function<void()>;
    // Gives 0 for a size of 0, as a remainder by zero is undefined.
    const auto at = [&](std::size_t pSize) { return pSize ? random() % pSize : 0; };
    const std::vector<Change> changes{
        [&] {
            const std::string record = RandomRecord(random);
            // One more than the size, so that the end is a possible place too: with 3 records, 0
            // to 3.
            const std::size_t where = at(model.size() + 1);
            list.insert(list.begin() + static_cast<long>(where), record);
            model.insert(model.begin() + static_cast<long>(where), record);
        },
        [&] {
            const std::string record = RandomRecord(random);
            list.push_back(record);
            model.push_back(record);
        },
        [&] {
            if (model.empty()) return;
            const std::size_t where = at(model.size());
            list.erase(list.begin() + static_cast<long>(where));
            model.erase(model.begin() + static_cast<long>(where));
        },
        [&] {
            if (model.empty()) return;
            const std::size_t where = at(model.size());
            const std::string record = RandomRecord(random);
            list.Set(where, record);
            model[where] = record;
        },
        [&] {
            const std::vector<std::string> added{RandomRecord(random), RandomRecord(random)};
            list.insert(list.begin(), added.begin(), added.end());
            model.insert(model.begin(), added.begin(), added.end());
        },
        [&] {
            // Both conditions read the model, which has not changed yet at the second one, so the
            // two pop together or not at all.
            if (!model.empty()) list.pop_back();
            if (!model.empty()) model.pop_back();
        },
        [&] {
            // Goes on for about one draw in twenty, because replacing the whole list drops the
            // history that the other changes have built up.
            if (random() % 20) return;
            list = model;
        },
        [&] {
            const auto found = std::find(list.begin(), list.end(), RandomRecord(random));
            if (found != list.end()) {
                // The model is changed first because the offset is taken from found, which may no
                // longer be valid once the list has erased it.
                model.erase(model.begin() + (found - list.begin()));
                list.erase(found);
            }
        },
    };
    for (int step = 0; step < 5000; ++step) {
        changes[random() % changes.size()]();
        ASSERT_EQ(list.size(), model.size()) << "seed " << seed << ", step " << step;
        ASSERT_TRUE(list == model) << "seed " << seed << ", step " << step;
        ASSERT_EQ(list.ToVector(), model) << "seed " << seed << ", step " << step;
        if (!model.empty()) {
            ASSERT_EQ(list.front(), model.front()) << "seed " << seed;
            ASSERT_EQ(list.back(), model.back()) << "seed " << seed;
        }
    }
}

// A copy is a snapshot: it shares the records and sees none of the original's
// later changes, and the original none of the copy's.
TEST(RecordList, ACopySharesTheRecordsAndKeepsItsOwnOrder) {
    struct Case {
        const char* name;
        std::function<void(RecordList&)> change;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases{
        {"a record put first", [](RecordList& pList) { pList.insert(pList.begin(), "0|c"); }, {"0|c", "0|a", "0|b"}},
        {"a record gone", [](RecordList& pList) { pList.erase(pList.begin()); }, {"0|b"}},
        {"a record replaced", [](RecordList& pList) { pList.Set(1, "0|b2"); }, {"0|a", "0|b2"}},
        {"all gone", [](RecordList& pList) { pList.clear(); }, {}},
        {"the list replaced", [](RecordList& pList) { pList = std::vector<std::string>{"1|x"}; }, {"1|x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordList original{"0|a", "0|b"};
        const RecordList copy = original;
        EXPECT_TRUE(copy.SameRecordsAs(original));
        // The same pointer shows that copying the list did not copy the record.
        EXPECT_EQ(copy.Shared(0).get(), original.Shared(0).get());
        c.change(original);
        EXPECT_TRUE(original == c.after);
        EXPECT_TRUE(copy == (std::vector<std::string>{"0|a", "0|b"}));
        EXPECT_FALSE(copy.SameRecordsAs(original));
    }
}

// Equal texts are equal lists; only the same record objects are the same records.
TEST(RecordList, EqualTextsAreEqualButNotTheSameRecords) {
    const RecordList one{"0|a", "0|b"};
    const RecordList other{"0|a", "0|b"};
    const RecordList shorter{"0|a"};
    EXPECT_TRUE(one == other);
    EXPECT_FALSE(one.SameRecordsAs(other));
    EXPECT_TRUE(one != shorter);
    EXPECT_TRUE((std::vector<std::string>{"0|a", "0|b"}) == one);
    EXPECT_TRUE((std::vector<std::string>{"0|a"}) != one);
    RecordList copy = one;
    // The text is the one already there, yet Set puts in a new record object: the lists stay equal
    // but no longer hold the same records.
    copy.Set(1, "0|b");
    EXPECT_TRUE(copy == one);
    EXPECT_FALSE(copy.SameRecordsAs(one));
}
