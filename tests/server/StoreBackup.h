#pragma once

#include <string>

class PostgresCluster;

// A copy of a server's store taken at one moment and put back later, as an
// administrator restores last night's backup. The servers of that store must
// be stopped for both (on SQLite the copy is of the files).
class StoreBackup {
public:
    // pCluster: the cluster the servers use, or none for SQLite in pDataFolder.
    StoreBackup(std::string pDataFolder, PostgresCluster* pCluster);
    ~StoreBackup();
    StoreBackup(const StoreBackup&) = delete;
    StoreBackup& operator=(const StoreBackup&) = delete;

    // Takes the copy, in place of an earlier one.
    void Take();
    // Puts the store back as it was at Take(), for as many times as asked.
    void Restore() const;

private:
    std::string dataFolder;
    PostgresCluster* cluster;
    std::string copyFolder;
    std::string copyName;
};
