#pragma once

#include <string>

struct ServerConfig;

// `tessary-server backup FILE`: a consistent copy of the live store while the
// server keeps serving. SQLite through its online backup API (the copy is
// checked before it takes the file's name); PostgreSQL through pg_dump's
// custom format, which pg_restore reads. The copy is readable by its owner
// only: it holds the password hashes.
class StoreBackup {
public:
    static bool Run(const ServerConfig& pConfig, const std::string& pTarget, std::string& pError);

private:
    static bool CopySqlite(const std::string& pSource, const std::string& pTarget, std::string& pError);
    static bool DumpPostgres(const std::string& pAddress, const std::string& pTarget, std::string& pError);
};
