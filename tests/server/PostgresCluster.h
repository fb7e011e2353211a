#pragma once

#include <string>
#include <vector>

// A throwaway PostgreSQL cluster in a temporary folder, reached only through a
// Unix socket in that folder: initdb, pg_ctl start, and pg_ctl stop with the
// folder removed at the end. initdb refuses to run as root, so under root the
// cluster belongs to the "postgres" user that Debian's package creates.
class PostgresCluster {
public:
    // The folder of initdb and pg_ctl, or empty when PostgreSQL is not installed.
    static std::string BinaryFolder();

    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // A libpq address of the database "postgres" of this cluster.
    std::string Url() const;
    // A dump of the database under pName (pg_dump), and the database put back
    // as it was then (pg_restore); Url()'s users should be stopped meanwhile.
    void SaveCopy(const std::string& pName) const;
    void RestoreCopy(const std::string& pName) const;

private:
    static int Run(const std::vector<std::string>& pCommand, bool pAsClusterOwner);

    std::string folder;
    std::string binaries;
    bool started = false;
};
