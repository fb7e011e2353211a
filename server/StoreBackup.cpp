/*
 * Copies the store into a private file beside the target and gives it the target's name only once
 * the copy has succeeded. Run picks the way by the address: SQLite's backup API within this
 * process, or pg_dump as a child process. Both write into the file made beforehand, so its 0600
 * mode is in place before data arrives. A false result comes with a message in pError.
 */
#include "StoreBackup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "ConnectionPool.h"
#include "ServerConfig.h"

namespace {

struct DatabaseCloser {
    void operator()(sqlite3* pDatabase) const { sqlite3_close(pDatabase); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

Database Open(const std::string& pPath, int pFlags, std::string& pError) {
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(pPath.c_str(), &database, pFlags, nullptr) != SQLITE_OK) {
        pError = "cannot open " + pPath + ": " + (database ? sqlite3_errmsg(database) : "out of memory");
        sqlite3_close(database);
        return nullptr;
    }
    // A writer of the live server may hold the lock for a moment.
    sqlite3_busy_timeout(database, 10000);
    return Database(database);
}

bool IsSound(sqlite3* pDatabase) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(pDatabase, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK) return false;
    // A sound database gives the single row "ok"; a damaged one gives descriptions of the problems
    // instead, so the first row decides.
    const bool sound = sqlite3_step(statement) == SQLITE_ROW &&
                       std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
    sqlite3_finalize(statement);
    return sound;
}

// An empty file only its owner may read, for the copy to be written into.
bool CreatePrivate(const std::string& pPath, std::string& pError) {
    const int file = ::open(pPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0) {
        pError = "cannot write " + pPath;
        return false;
    }
    // The mode given to open counts only for a new file; a leftover partial from an earlier run
    // would keep its old mode without this.
    fchmod(file, 0600);
    ::close(file);
    return true;
}

}  // namespace

bool StoreBackup::Run(const ServerConfig& pConfig, const std::string& pTarget, std::string& pError) {
    const std::string address = pConfig.DatabaseAddress();
    // Written beside the target and renamed at the end: a failed backup never
    // leaves a file that looks like one.
    const std::string partial = pTarget + ".partial";
    if (!CreatePrivate(partial, pError)) return false;
    // "sqlite:" has 7 characters: "sqlite:/data/store.db" gives /data/store.db, and an address
    // without the prefix is taken whole as a path.
    const bool copied = ConnectionPool::IsPostgresAddress(address)
                            ? DumpPostgres(address, partial, pError)
                            : CopySqlite(address.rfind("sqlite:", 0) == 0 ? address.substr(7) : address, partial, pError);
    std::error_code error;
    // Both names are in the same folder, so the rename replaces an older backup in one step.
    if (copied) std::filesystem::rename(partial, pTarget, error);
    if (!copied || error) {
        // error is reused here, after the test above has read it. Both copiers set pError when
        // they fail, so an empty one means the rename did.
        std::filesystem::remove(partial, error);
        if (pError.empty()) pError = "cannot name the copy " + pTarget;
        return false;
    }
    return true;
}

bool StoreBackup::CopySqlite(const std::string& pSource, const std::string& pTarget, std::string& pError) {
    if (!std::filesystem::exists(pSource)) {
        pError = "no store at " + pSource;
        return false;
    }
    const Database source = Open(pSource, SQLITE_OPEN_READONLY, pError);
    if (!source) return false;
    // Opened without SQLITE_OPEN_CREATE: the empty file must exist already, and SQLite takes it as
    // an empty database.
    const Database target = Open(pTarget, SQLITE_OPEN_READWRITE, pError);
    if (!target) return false;
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup) {
        pError = std::string("cannot start the backup: ") + sqlite3_errmsg(target.get());
        return false;
    }
    // One step copies every page under one read snapshot: the live server's
    // writers go on in the write-ahead log meanwhile.
    int step = SQLITE_OK;
    do {
        // -1 asks for all remaining pages. A lock is waited out and the step repeated; SQLITE_DONE
        // or any other error ends the loop.
        step = sqlite3_backup_step(backup, -1);
        if (step == SQLITE_BUSY || step == SQLITE_LOCKED) sqlite3_sleep(50);
    } while (step == SQLITE_OK || step == SQLITE_BUSY || step == SQLITE_LOCKED);
    // Must come before either handle closes, and before the check reads the copy.
    sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE) {
        pError = std::string("the backup failed: ") + sqlite3_errstr(step);
        return false;
    }
    if (!IsSound(target.get())) {
        pError = "the copy does not pass SQLite's check";
        return false;
    }
    return true;
}

bool StoreBackup::DumpPostgres(const std::string& pAddress, const std::string& pTarget, std::string& pError) {
    // pg_dump is run without a shell; the address goes as one argument.
    std::vector<std::string> arguments = {"pg_dump", "--format=custom", "--no-owner", "--file=" + pTarget,
                                          "--dbname=" + pAddress};
    const pid_t pid = fork();
    if (pid < 0) {
        pError = "cannot start pg_dump";
        return false;
    }
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and buffered output
        // inherited from the parent, and 127 tells the parent that the program did not start.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    pError = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "pg_dump is not installed (Debian: postgresql-client)"
                                                             : "pg_dump failed (its message is above)";
    return false;
}
