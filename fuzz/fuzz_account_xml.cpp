// Record files on the disk and KidState documents from the server.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "FuzzEnvironment.h"
#include "account/FileManager.h"
#include "account/KidState.h"
#include "account/UserData.h"
#include "engine/platform/PlatformServices.h"

// libFuzzer calls this once before the first input, so the platform is in place when
// WriteRecordFile asks it for a folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnvironment::Install();
    return 0;
}

namespace {

// A record that reads must write a form that reads again.
template <class T>
void CheckRoundTrip(const std::shared_ptr<T>& pRecord) {
    // A null record means the reader refused the bytes, which is a normal outcome here; only
    // accepted input has to survive the round trip.
    if (!pRecord) return;
    const auto text = FileManager::SerializeDataToString(*pRecord);
    if (!text || !FileManager::DeserializeDataFromString<T>(*text)) __builtin_trap();
}

// The name is fixed and the file truncated, so nothing of a longer earlier input stays behind. The
// stream is a temporary: it is flushed and closed at the end of its statement, before the caller
// opens the path.
std::filesystem::path WriteRecordFile(std::string_view pBytes) {
    const auto path = PlatformServices::Current().files->PersistentDataPath() / "DataFile.xml";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(pBytes.data(), static_cast<std::streamsize>(pBytes.size()));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    const std::string_view bytes(reinterpret_cast<const char*>(pData), pSize);
    CheckRoundTrip(FileManager::DeserializeDataFromString<UserData>(bytes));
    CheckRoundTrip(FileManager::DeserializeDataFromString<KidState>(bytes));
    CheckRoundTrip(FileManager::DeserializeData<UserData>(WriteRecordFile(bytes)));
    return 0;
}
