#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "account/TaskList.h"

// A persisted list of requests waiting to ride along in a chain: one file,
// read and written on every call, nothing kept in memory. Writes replace the
// file atomically; a file that cannot be read is moved aside (and logged), so
// that the next write does not destroy what it still holds.
class RequestStore {
public:
    using PathOf = std::function<std::filesystem::path()>;

    explicit RequestStore(PathOf pPath) : pathOf(std::move(pPath)) {}

    // The stored list; none when the file is missing or unreadable.
    std::shared_ptr<TaskList> Read() const;
    // False (and logged) when the file could not be written.
    bool Write(const TaskList& pList) const;
    void Erase() const;
    // Appends a task at the end of the stored list.
    bool Append(const Task& pTask) const;
    // Removes the first pCount tasks (those a successful chain carried); the
    // file goes when nothing is left.
    void DropFirst(std::size_t pCount) const;

private:
    PathOf pathOf;
};
