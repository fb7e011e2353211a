#pragma once

#include <filesystem>

#include "engine/platform/IFileSystem.h"

// The data folder of a headless run: a given folder, or a fresh temporary one
// that is removed with the object.
class HeadlessFileSystem : public IFileSystem {
public:
    HeadlessFileSystem();
    explicit HeadlessFileSystem(std::filesystem::path pFolder);
    ~HeadlessFileSystem() override;

    std::filesystem::path PersistentDataPath() const override { return folder; }

private:
    std::filesystem::path folder;
    bool ownsFolder = false;
};
