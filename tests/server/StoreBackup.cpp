/*
 * Sets a store's data aside under one object and puts it back, through a named copy in the cluster
 * or through a temporary folder of SQLite files. The constructor settles which: with a cluster,
 * copyFolder stays empty and only copyName matters. Take has to come before Restore.
 */
#include "StoreBackup.h"

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "PostgresCluster.h"

namespace fs = std::filesystem;

namespace {

// The database file and what SQLite keeps next to it.
const char* const kStoreFiles[] = {"tessary.db", "tessary.db-wal", "tessary.db-shm"};

}  // namespace

StoreBackup::StoreBackup(std::string pDataFolder, PostgresCluster* pCluster)
    : dataFolder(std::move(pDataFolder)), cluster(pCluster) {
    static std::atomic<int> counter{0};
    // The first object gets "backup-1", the next "backup-2", so copies in one cluster don't
    // overwrite each other.
    copyName = "backup-" + std::to_string(++counter);
    if (cluster) return;
    std::string pattern = (fs::temp_directory_path() / "tessary-backup-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    copyFolder = pattern;
}

StoreBackup::~StoreBackup() {
    std::error_code error;
    if (!copyFolder.empty()) fs::remove_all(copyFolder, error);
}

void StoreBackup::Take() {
    if (cluster) {
        cluster->SaveCopy(copyName);
        return;
    }
    for (const char* name : kStoreFiles) {
        // copy_file fails on an existing target.
        fs::remove(fs::path(copyFolder) / name);
        if (fs::exists(fs::path(dataFolder) / name)) fs::copy_file(fs::path(dataFolder) / name, fs::path(copyFolder) / name);
    }
}

void StoreBackup::Restore() const {
    if (cluster) {
        cluster->RestoreCopy(copyName);
        return;
    }
    // Checked before the loop, so dataFolder loses nothing when there is no copy.
    if (!fs::exists(fs::path(copyFolder) / kStoreFiles[0])) throw std::runtime_error("no backup taken");
    for (const char* name : kStoreFiles) {
        fs::remove(fs::path(dataFolder) / name);
        if (fs::exists(fs::path(copyFolder) / name)) fs::copy_file(fs::path(copyFolder) / name, fs::path(dataFolder) / name);
    }
}
