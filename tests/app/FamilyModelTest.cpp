#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "SyncTestSupport.h"
#include "account/KidLibrary.h"

namespace {

// A family's three devices and one server, driven at random. The devices run
// one after another in this process, each start on its own data folder, as
// separate starts of the app would. A kid made by the model carries a lineage
// tag in its gender (a field the server and the app hand back unchanged), so
// that the drawings of a deleted kid can be told apart.
class FamilyModel {
public:
    FamilyModel(SyncTest& pTest, std::uint32_t pSeed) : test(pTest), random(pSeed) {}

    struct Device {
        std::filesystem::path folder;
        bool online = true;
    };

    std::vector<Device> devices;
    std::set<std::string> saved;
    std::set<std::string> deleted;
    std::set<std::string> deletedLineages;
    std::map<std::string, std::string> lineageOf;
    int nextRecord = 0;
    int nextKid = 0;
    std::string log;
    bool withRestore = true;
    // A restore needs a copy kept before it.
    bool copyKept = false;

    int Pick(int pCount) { return std::uniform_int_distribution<int>(0, pCount - 1)(random); }

    // One start of a device: pAct runs with its account loaded; online, its
    // requests then run to the end, else they are dropped with the process.
    void OnDevice(Device& pDevice, const std::function<void()>& pAct) {
        SyncTest::FreshProcess();
        {
            HeadlessPlatform platform(pDevice.folder);
            Scene scene("device", &platform.Clock());
            AccountManager::Instance().CurrentKid();
            pAct();
            if (pDevice.online) {
                SyncTest::DrainRequests();
                if (AccountManager::Instance().SessionRefused()) refused = true;
            }
        }
        SyncTest::FreshProcess();
    }

    // What the model does, step by step, with TESSARY_MODEL_TRACE set: the kid
    // each change went to, by lineage tag, name and server id.
    static void Trace(const std::string& pWhat) {
        if (!std::getenv("TESSARY_MODEL_TRACE")) return;
        const auto kid = AccountManager::Instance().CurrentKid();
        std::cout << "TRACE   " << pWhat;
        if (kid) std::cout << " kid " << kid->gender.value_or("") << "/" << kid->firstname.value_or("") << "/" << kid->id.value_or("-");
        std::cout << "\n";
    }

    // One sync of a device; one the server no longer knows (a restored store
    // lacks its session) is logged in again by its parent, as the app asks,
    // and then syncs: the login merges what it kept pending, a sync sends it.
    void Sync(Device& pDevice) {
        refused = false;
        OnDevice(pDevice, [] { KidLibrary::Instance().QueueSync(); });
        if (!refused) return;
        test.LogIn(pDevice.folder, kFamily);
        log += " relogin";
        OnDevice(pDevice, [] { KidLibrary::Instance().QueueSync(); });
    }

    std::string Tag(const std::shared_ptr<KidData>& pKid) { return pKid ? pKid->gender.value_or("") : ""; }

    void Step() {
        const int which = Pick(static_cast<int>(devices.size()));
        Device& device = devices[static_cast<std::size_t>(which)];
        const int roll = Pick(100);
        const std::size_t logBefore = log.size();
        refused = false;
        if (roll < 30) {
            OnDevice(device, [&] { AddDrawing(); });
        } else if (roll < 42) {
            OnDevice(device, [&] { EditDrawing(); });
        } else if (roll < 52) {
            OnDevice(device, [&] { DeleteDrawing(); });
        } else if (roll < 80) {
            OnDevice(device, [] { KidLibrary::Instance().QueueSync(); });
        } else if (roll < 83) {
            OnDevice(device, [&] { RenameKid(); });
        } else if (roll < 86) {
            OnDevice(device, [&] { CreateKid(); });
        } else if (roll < 88) {
            OnDevice(device, [&] { DeleteKid(); });
        } else if (roll < 95) {
            device.online = !device.online;
            log += device.online ? " online" : " offline";
        } else if (roll < 97) {
            test.RestartServer();
            log += " restart";
        } else if (roll < 98 && withRestore) {
            test.KeepServerCopy();
            copyKept = true;
            log += " copy";
        } else if (roll < 99 && withRestore && copyKept) {
            test.RestoreServerCopy();
            log += " restore";
        } else {
            test.LogIn(device.folder, kFamily);
            log += " login";
        }
        // A device the server no longer knows is logged in again by its parent.
        if (refused) {
            test.LogIn(device.folder, kFamily);
            log += " relogin";
        }
        if (std::getenv("TESSARY_MODEL_TRACE")) std::cout << "TRACE device " << which << ":" << log.substr(logBefore) << "\n";
    }

    void SelectRandomKid() {
        const auto kids = AccountManager::Instance().ListKids(false);
        if (kids.empty()) return;
        AccountManager::Instance().SetCurrentKid(kids[static_cast<std::size_t>(Pick(static_cast<int>(kids.size())))]);
    }

    void AddDrawing() {
        SelectRandomKid();
        const std::string record = "0|m" + std::to_string(nextRecord++);
        saved.insert(record);
        lineageOf[record] = Tag(AccountManager::Instance().CurrentKid());
        KidLibrary::Instance().AddDrawing(KidLibrary::Shelf::Liberty, record);
        log += " add";
        Trace("add " + record);
    }

    void EditDrawing() {
        SelectRandomKid();
        const auto records = KidLibrary::Instance().Records(KidLibrary::Shelf::Liberty);
        if (records.empty()) return;
        const std::string old = records[static_cast<std::size_t>(Pick(static_cast<int>(records.size())))];
        const std::string record = "1|m" + std::to_string(nextRecord++);
        saved.insert(record);
        deleted.insert(old);
        lineageOf[record] = Tag(AccountManager::Instance().CurrentKid());
        KidLibrary::Instance().ReplaceDrawing(KidLibrary::Shelf::Liberty, old, record);
        log += " edit";
        Trace("edit " + old + " -> " + record);
    }

    void DeleteDrawing() {
        SelectRandomKid();
        const auto records = KidLibrary::Instance().Records(KidLibrary::Shelf::Liberty);
        if (records.empty()) return;
        const std::string old = records[static_cast<std::size_t>(Pick(static_cast<int>(records.size())))];
        deleted.insert(old);
        KidLibrary::Instance().DeleteDrawing(KidLibrary::Shelf::Liberty, old);
        log += " delete";
        Trace("delete " + old);
    }

    void RenameKid() {
        const auto kids = AccountManager::Instance().ListKids(false);
        if (kids.empty()) return;
        KidLibrary::Instance().RenameKid(kids[static_cast<std::size_t>(Pick(static_cast<int>(kids.size())))],
                                         "Renamed" + std::to_string(nextKid++));
        log += " rename";
    }

    void CreateKid() {
        const std::string tag = "L" + std::to_string(nextKid);
        const auto kid = KidLibrary::Instance().CreateKid("Kid" + std::to_string(nextKid++), false);
        if (!kid) return;
        {
            std::lock_guard lock(AccountManager::Instance().Mutex());
            kid->gender = tag;
        }
        KidLibrary::Instance().RenameKid(kid, *kid->firstname);
        log += " newkid";
        Trace("newkid");
    }

    void DeleteKid() {
        std::vector<std::shared_ptr<KidData>> tagged;
        for (const auto& kid : AccountManager::Instance().ListKids(false)) {
            if (!Tag(kid).empty()) tagged.push_back(kid);
        }
        if (tagged.empty()) return;
        const auto kid = tagged[static_cast<std::size_t>(Pick(static_cast<int>(tagged.size())))];
        deletedLineages.insert(Tag(kid));
        Trace("delkid");
        KidLibrary::Instance().DeleteKid(kid);
        log += " delkid";
    }

    // Each kid's lineage and records, as one device has them (names may still
    // differ after two rounds: the later change wins at the next one).
    using View = std::vector<std::pair<std::string, std::vector<std::string>>>;
    View ViewOf(Device& pDevice) {
        View view;
        OnDevice(pDevice, [&] {
            for (const auto& kid : AccountManager::Instance().ListKids(false)) {
                auto records = kid->state ? kid->state->LibertyList : std::vector<std::string>();
                std::sort(records.begin(), records.end());
                view.emplace_back(Tag(kid), records);
            }
        });
        std::sort(view.begin(), view.end());
        return view;
    }

    static constexpr const char* kFamily = "family@example.org";

private:
    SyncTest& test;
    std::mt19937 random;
    bool refused = false;
};

int EnvironmentNumber(const char* pName, int pDefault) {
    const char* value = std::getenv(pName);
    return value && *value ? std::atoi(value) : pDefault;
}

}  // namespace

// After every device synced twice: every drawing some device saved and no
// device deleted is on every device (and a new device gets it from the
// server); every deletion reached everywhere; no drawing twice.
TEST_P(SyncTest, AFamilyOfThreeDevicesNeverLosesOrResurrectsADrawing) {
    // A fixed seed by default, so that every run checks the same history; others through the variable.
    const auto seed = static_cast<std::uint32_t>(EnvironmentNumber("TESSARY_MODEL_SEED", 42));
    // About 20 s by default on a quiet machine; long runs through the variable.
    const int steps = EnvironmentNumber("TESSARY_MODEL_STEPS", 700);
    std::cout << "family model seed " << seed << " (TESSARY_MODEL_SEED), " << steps << " steps\n";
    FamilyModel model(*this, seed);
    // Restores of an older server copy are steps of every run; 0 leaves them out.
    model.withRestore = EnvironmentNumber("TESSARY_MODEL_RESTORE", 1) != 0;
    for (const char* name : {"device1", "device2", "device3"}) {
        model.devices.push_back({Folder(name), true});
        LogIn(model.devices.back().folder, FamilyModel::kFamily);
    }
    for (int step = 0; step < steps; ++step) {
        model.Step();
        if (HasFatalFailure()) FAIL() << "seed " << seed << " step " << step << ":" << model.log;
    }
    for (auto& device : model.devices) device.online = true;
    for (int round = 0; round < 2; ++round) {
        for (auto& device : model.devices) model.Sync(device);
    }
    model.devices.push_back({Folder("newDevice"), true});
    LogIn(model.devices.back().folder, FamilyModel::kFamily);

    std::set<std::string> expected;
    for (const auto& record : model.saved) {
        if (model.deleted.count(record) || model.deletedLineages.count(model.lineageOf[record])) continue;
        expected.insert(record);
    }
    std::cout << "family model: " << model.saved.size() << " drawings saved, " << model.deleted.size() << " deleted, "
              << expected.size() << " expected on every device\n";
    const auto first = model.ViewOf(model.devices.front());
    for (auto& device : model.devices) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " " + device.folder.filename().string());
        const auto view = model.ViewOf(device);
        if (std::getenv("TESSARY_MODEL_TRACE")) {
            std::cout << "TRACE end " << device.folder.filename().string() << ":";
            for (const auto& [tag, records] : view) {
                std::cout << " [" << tag << ":";
                for (const auto& record : records) std::cout << " " << record;
                std::cout << "]";
            }
            std::cout << "\n";
        }
        EXPECT_EQ(view, first);
        std::multiset<std::string> present;
        for (const auto& kid : view) present.insert(kid.second.begin(), kid.second.end());
        for (const auto& record : expected) EXPECT_EQ(present.count(record), 1u) << "missing " << record;
        for (const auto& record : present) {
            EXPECT_FALSE(model.deleted.count(record)) << "deleted but back: " << record;
            EXPECT_EQ(present.count(record), 1u) << "twice: " << record;
        }
    }
    if (HasFailure()) std::cout << "family model seed " << seed << " failed; steps:" << model.log << "\n";
}
