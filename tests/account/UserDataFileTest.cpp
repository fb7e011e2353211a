/*
 * Tests an encoder that keeps encoded kid elements from one build to the next. One test drives a
 * single UserDataFile through thousands of random changes and compares its joined pieces with
 * bytes written without it, so a stale element shows up as a difference. The other applies a fixed
 * chain of changes and checks how many elements each build encoded. Both hold on to one file
 * object for the whole run, since what it kept from earlier builds is what they examine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "account/FileManager.h"
#include "account/UserDataFile.h"
#include "account/XmlForm.h"

namespace {

std::string DocumentBytes(const UserData& pUser) {
    pugi::xml_document document;
    pUser.WriteXml(XmlForm::BeginDocument(document, UserData::XmlRoot));
    return XmlForm::ToFileBytes(document);
}

std::string Joined(const UserDataFile::Built& pBuilt) {
    std::string bytes;
    for (std::string_view piece : pBuilt.pieces) bytes.append(piece);
    return bytes;
}

// A digit from 0 to 3, then four triples of two kinds: 4 * 16 = 64 different records, so equal
// drawings can turn up within a list or in several kids.
std::string Drawing(std::mt19937& pRandom) {
    std::string record = std::to_string(pRandom() % 4) + "|2|1";
    for (int i = 0; i < 4; ++i) record += pRandom() % 2 ? "|1,1,1" : "|0.2,0.8,0.2";
    return record;
}

// One change of the kind the app makes: drawings added, edited, removed or
// moved, a kid renamed, flagged, created, removed, the current kid switched,
// a small field of the account changed, or nothing at all.
void RandomChange(UserData& pUser, std::mt19937& pRandom) {
    // Null when there are no kids: the cases that dereference the result test it first, and case 2
    // then sets no current kid.
    const auto someKid = [&]() -> std::shared_ptr<KidData> {
        if (pUser.kids.empty()) return nullptr;
        return pUser.kids[pRandom() % pUser.kids.size()];
    };
    switch (pRandom() % 12) {
    case 0: {
        auto kid = std::make_shared<KidData>();
        kid->firstname = "Kid " + std::to_string(pRandom() % 100);
        pUser.kids.insert(pUser.kids.begin(), kid);
        break;
    }
    case 1:
        // The current kid is left as it is, so it may be one that is no longer in the list.
        if (!pUser.kids.empty()) pUser.kids.erase(pUser.kids.begin() + static_cast<long>(pRandom() % pUser.kids.size()));
        break;
    case 2:
        pUser.currentKid = someKid();
        break;
    case 3:
        if (auto kid = someKid(); kid && kid->state) kid->state->LibertyList.insert(kid->state->LibertyList.begin(), Drawing(pRandom));
        break;
    case 4:
        if (auto kid = someKid(); kid && kid->state && !kid->state->LibertyList.empty()) {
            auto& records = kid->state->LibertyList;
            const std::size_t at = pRandom() % records.size();
            std::string edited = records[at];
            // Drawing never gives an empty record, so there is a first character to overwrite. The
            // new digit may equal the old one.
            edited[0] = static_cast<char>('0' + pRandom() % 10);
            records.Set(at, std::move(edited));
        }
        break;
    case 5:
        if (auto kid = someKid(); kid && kid->state && !kid->state->TutoList.empty()) kid->state->TutoList.pop_back();
        else if (kid && kid->state) kid->state->TutoList.push_back(Drawing(pRandom));
        break;
    case 6:
        // The literal is split after \xA9 because the next letter, a, is a hex digit and would be
        // read as part of the escape.
        if (auto kid = someKid()) kid->firstname = pRandom() % 5 ? std::optional<std::string>("L\xC3\xA9" "a & <Tom>") : std::nullopt;
        break;
    case 7:
        if (auto kid = someKid()) kid->SetFlagUpdate(static_cast<KidFlagUpdate>(pRandom() % 5));
        break;
    case 8:
        ++pUser.launchCount;
        break;
    case 9:
        pUser.sound = !pUser.sound;
        break;
    case 10:
        // Three draws in four put a copy of the state at a new address, or a fresh state where
        // there was none; the fourth removes it.
        if (auto kid = someKid()) kid->state = pRandom() % 4 ? (kid->state ? std::make_shared<KidState>(*kid->state) : std::make_shared<KidState>()) : nullptr;
        break;
    default:
        break;
    }
}

}  // namespace

// The file built with kept kid elements is, after any history of changes, the
// file written from scratch and the document writer's file; equal
// fingerprints only for equal bytes.
TEST(UserDataFile, KeptKidsGiveTheSameBytesAsWritingEverythingAfterAnyHistory) {
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    UserDataFile file;
    UserData user;
    std::string previous;
    std::uint64_t previousFingerprint = 0;
    for (int step = 0; step < 3000; ++step) {
        RandomChange(user, random);
        const UserDataFile::Built built = file.Build(user);
        const std::string bytes = Joined(built);
        ASSERT_EQ(bytes, FileManager::FileBytes(user)) << "seed " << seed << ", step " << step;
        if (step % 50 == 0) ASSERT_EQ(bytes, DocumentBytes(user)) << "seed " << seed << ", step " << step;
        // Comparing the two truth values checks both directions: changed bytes must change the
        // fingerprint, and a step without effect must keep it. Step 0 has no earlier build to
        // compare with.
        if (step > 0) EXPECT_EQ(built.fingerprint == previousFingerprint, bytes == previous) << "seed " << seed << ", step " << step;
        previous = bytes;
        previousFingerprint = built.fingerprint;
    }
}

TEST(UserDataFile, OnlyTheKidsThatChangedAreEncodedAgain) {
    UserData user;
    for (int k = 0; k < 3; ++k) {
        auto kid = std::make_shared<KidData>();
        kid->firstname = "Kid " + std::to_string(k);
        for (int i = 0; i < 20; ++i) kid->state->LibertyList.push_back("0|1|1|1,0,0|0,0," + std::to_string(i % 2));
        user.kids.push_back(kid);
    }
    user.currentKid = user.kids[1];
    UserDataFile file;
    struct Step {
        std::string change;
        std::function<void()> apply;
        int encoded;
    };
    // The steps run in order on one user, so each count rests on those before it. The first build
    // encodes three kids and the current one again, 3 + 1 = 4. Kid 1 is current, so its new
    // drawing costs 2, while one for kid 2 costs 1. Switching to kid 0 costs 1, because its
    // element in the list is still kept. The last step removes kid 2, which is not current, and
    // costs 0.
    const Step steps[] = {
        {"the first build", [] {}, 4},
        {"nothing", [] {}, 0},
        {"the launch count", [&] { ++user.launchCount; }, 0},
        {"the sound and the language", [&] { user.sound = false; user.currentLanguage = "fr"; }, 0},
        {"a drawing of a kid that is not the current one", [&] { user.kids[2]->state->LibertyList.push_back("0|1|1|1,1,1|1,1,1"); }, 1},
        {"a drawing of the current kid, written twice", [&] { user.kids[1]->state->TutoList.push_back("0|1|1|1,1,1|1,1,1"); }, 2},
        {"a rename", [&] { user.kids[0]->firstname = "Tom"; }, 1},
        {"another current kid", [&] { user.currentKid = user.kids[0]; }, 1},
        {"a kid removed", [&] { user.kids.pop_back(); }, 0},
    };
    for (const Step& step : steps) {
        step.apply();
        const std::string bytes = Joined(file.Build(user));
        EXPECT_EQ(file.EncodedInLastBuild(), step.encoded) << step.change;
        EXPECT_EQ(bytes, FileManager::FileBytes(user)) << step.change;
    }
}
