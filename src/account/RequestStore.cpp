/*
 * Treats the file as the only truth: each change reads the whole list, alters it and writes it
 * back, and the path is asked for anew on every call.
 */
#include "account/RequestStore.h"

#include "account/FileManager.h"
#include "engine/Log.h"
#include "engine/platform/PlatformServices.h"

std::shared_ptr<TaskList> RequestStore::Read() const {
    const std::filesystem::path path = pathOf();
    FileManager::ReadStatus status;
    auto list = FileManager::DeserializeData<TaskList>(path, &status);
    // A missing file is no error and gives no list without a log line; only content that exists
    // but cannot be read is moved aside.
    if (status == FileManager::ReadStatus::Damaged || status == FileManager::ReadStatus::Unreadable) {
        const auto aside = FileManager::KeepAside(path);
        Log::Error("RequestStore: " + path.filename().string() + " cannot be read; " +
                   (aside ? "kept aside as " + aside->filename().string() : std::string("left in place")));
    }
    return list;
}

bool RequestStore::Write(const TaskList& pList) const {
    const std::filesystem::path path = pathOf();
    if (FileManager::SerializeData(pList, path)) return true;
    Log::Error("RequestStore: " + path.filename().string() + " could not be written");
    return false;
}

void RequestStore::Erase() const {
    const std::filesystem::path path = pathOf();
    if (FileManager::FileExists(path)) PlatformServices::Current().files->Delete(path);
}

bool RequestStore::Append(const Task& pTask) const {
    auto list = Read();
    if (!list) list = std::make_shared<TaskList>();
    list->tasks.push_back(pTask);
    return Write(*list);
}

// Counting from the front works because Append adds at the end: with three stored tasks and a
// count of 2, the third stays; with a count of 3 or more the file goes.
void RequestStore::DropFirst(std::size_t pCount) const {
    auto list = Read();
    if (!list || list->tasks.size() <= pCount) {
        Erase();
        return;
    }
    list->tasks.erase(list->tasks.begin(), list->tasks.begin() + static_cast<std::ptrdiff_t>(pCount));
    Write(*list);
}
