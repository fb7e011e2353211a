// The account store against the limit of the disk: a record of 3 kids holding
// 1,000 drawings of the 240-cell grid (20 x 12, 480 triangles) saved and loaded
// through FileManager, next to writing and reading the same bytes raw.
//
//   bench_account_store [--benchmark_filter=...]
//
// The folder is TESSARY_BENCH_DIR when set, else the system's temporary folder;
// the figures depend on its file system (fsync on tmpfs costs nothing).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "account/FileManager.h"
#include "account/UserData.h"

#include "AgainstLimit.h"

namespace fs = std::filesystem;

namespace {

// A drawing as the canvas writes it: "edit count|20|12" and 480 colours, about
// half of them painted with one of the pots (7 significant digits), the rest white.
std::string Drawing(std::mt19937& pRandom) {
    static const char* kPots[] = {"0.9568627,0.2627451,0.2117647", "1,0.7843137,0.1960784", "0.2980392,0.6862745,0.3137255",
                                  "0.1294118,0.5882353,0.9529412", "0.6117647,0.1529412,0.6901961", "1,0.5960785,0",
                                  "0.4745098,0.3333333,0.282353",  "0,0,0"};
    std::uniform_int_distribution<int> pick(0, 15);
    std::string record = std::to_string(pick(pRandom) % 4) + "|20|12";
    for (int triangle = 0; triangle < 480; ++triangle) {
        const int choice = pick(pRandom);
        record += '|';
        record += choice < 8 ? kPots[choice] : "1,1,1";
    }
    return record;
}

UserData MakeRecord() {
    std::mt19937 random(240);
    UserData user;
    user.email = "parent@example.com";
    user.token = "0123456789abcdef";
    for (int k = 0; k < 3; ++k) {
        auto kid = std::make_shared<KidData>();
        kid->id = std::to_string(1000 + k);
        kid->firstname = k == 0 ? "Kid" : "Kid " + std::to_string(k + 1);
        user.kids.push_back(kid);
    }
    for (int d = 0; d < 1000; ++d) {
        auto& state = *user.kids[d % 3]->state;
        (d % 4 == 0 ? state.TutoList : state.LibertyList).push_back(Drawing(random));
    }
    user.currentKid = user.kids.front();
    return user;
}

fs::path BenchFolder() {
    const char* chosen = std::getenv("TESSARY_BENCH_DIR");
    fs::path folder = chosen ? fs::path(chosen) : fs::temp_directory_path() / ("tessary-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

struct Fixture {
    UserData record = MakeRecord();
    fs::path folder = BenchFolder();
    fs::path dataFile = folder / "DataFile.xml";
    fs::path rawFile = folder / "raw.bin";
    std::string bytes;

    Fixture() {
        FileManager::SerializeData(record, dataFile);
        std::ifstream in(dataFile, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        bytes = content.str();
    }
    ~Fixture() {
        std::error_code error;
        fs::remove(dataFile, error);
        fs::remove(rawFile, error);
        fs::remove(rawFile.string() + ".tmp", error);
        if (!std::getenv("TESSARY_BENCH_DIR")) fs::remove(folder, error);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void SetBytes(benchmark::State& pState) {
    pState.SetBytesProcessed(static_cast<std::int64_t>(pState.iterations()) * static_cast<std::int64_t>(Shared().bytes.size()));
    pState.counters["fileMB"] = static_cast<double>(Shared().bytes.size()) / 1e6;
}

// The store: the safe save (tmp, fsync, rename, folder fsync) of the record.
void BM_StoreSave(benchmark::State& pState) {
    Fixture& f = Shared();
    for (auto _ : pState) benchmark::DoNotOptimize(FileManager::SerializeData(f.record, f.dataFile));
    SetBytes(pState);
}

void BM_StoreLoad(benchmark::State& pState) {
    Fixture& f = Shared();
    for (auto _ : pState) {
        auto loaded = FileManager::DeserializeData<UserData>(f.dataFile);
        if (!loaded) pState.SkipWithError("the record did not load");
        benchmark::DoNotOptimize(loaded);
    }
    SetBytes(pState);
}

// The XML work alone, without the disk.
void BM_StoreEncodeOnly(benchmark::State& pState) {
    Fixture& f = Shared();
    for (auto _ : pState) {
        pugi::xml_document document;
        f.record.WriteXml(XmlForm::BeginDocument(document, UserData::XmlRoot));
        benchmark::DoNotOptimize(XmlForm::ToFileBytes(document));
    }
    SetBytes(pState);
}

void BM_StoreDecodeOnly(benchmark::State& pState) {
    Fixture& f = Shared();
    for (auto _ : pState) {
        pugi::xml_document document;
        XmlForm::Parse(document, f.bytes);
        benchmark::DoNotOptimize(UserData::ReadXml(XmlForm::Root(document, UserData::XmlRoot)));
    }
    SetBytes(pState);
}

// The limit: the same bytes written plainly (open, write, close) ...
void BM_RawWrite(benchmark::State& pState) {
    Fixture& f = Shared();
    for (auto _ : pState) {
        const int file = ::open(f.rawFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(file, f.bytes.data(), f.bytes.size()));
        ::close(file);
    }
    SetBytes(pState);
}

// ... and with the same flushes and rename as the store, which is what safety costs.
void BM_RawWriteSafely(benchmark::State& pState) {
    Fixture& f = Shared();
    for (auto _ : pState) benchmark::DoNotOptimize(FileManager::WriteFileSafely(f.rawFile, f.bytes));
    SetBytes(pState);
}

void BM_RawRead(benchmark::State& pState) {
    Fixture& f = Shared();
    std::string buffer(f.bytes.size(), '\0');
    for (auto _ : pState) {
        const int file = ::open(f.dataFile.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        while (total < buffer.size()) {
            const ssize_t got = ::read(file, buffer.data() + total, buffer.size() - total);
            if (got <= 0) break;
            total += static_cast<std::size_t>(got);
        }
        ::close(file);
        benchmark::DoNotOptimize(total);
    }
    SetBytes(pState);
}

std::size_t ReadRaw(const fs::path& pPath, std::string& pBuffer) {
    const int file = ::open(pPath.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t total = 0;
    while (total < pBuffer.size()) {
        const ssize_t got = ::read(file, pBuffer.data() + total, pBuffer.size() - total);
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
    }
    ::close(file);
    return total;
}

// The ratios to read: the load against a raw read of the same file, the save
// against a raw write of the same bytes with the same flushes and rename.
void BM_LoadAgainstRawRead(benchmark::State& pState) {
    Fixture& f = Shared();
    std::string buffer(f.bytes.size(), '\0');
    MeasureAgainstLimit(
        pState, [&] { benchmark::DoNotOptimize(FileManager::DeserializeData<UserData>(f.dataFile)); },
        [&] { benchmark::DoNotOptimize(ReadRaw(f.dataFile, buffer)); });
}

void BM_SaveAgainstRawWrite(benchmark::State& pState) {
    Fixture& f = Shared();
    MeasureAgainstLimit(
        pState, [&] { benchmark::DoNotOptimize(FileManager::SerializeData(f.record, f.dataFile)); },
        [&] { benchmark::DoNotOptimize(FileManager::WriteFileSafely(f.rawFile, f.bytes)); });
}

}  // namespace

BENCHMARK(BM_LoadAgainstRawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAgainstRawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreEncodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteSafely)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
