#pragma once

#include <filesystem>

#include "engine/platform/IFileSystem.h"

// The desktop data folder, made when the object is. By default it is
// $TESSARY_DATA_DIR, else $XDG_DATA_HOME/tessary, else ~/.local/share/tessary.
class DesktopFileSystem : public IFileSystem {
public:
    explicit DesktopFileSystem(std::filesystem::path pFolder);

    std::filesystem::path PersistentDataPath() const override { return folder; }

    static std::filesystem::path DefaultDataFolder();
    // $XDG_CONFIG_HOME/tessary, else ~/.config/tessary.
    static std::filesystem::path DefaultConfigFolder();

private:
    std::filesystem::path folder;
};
