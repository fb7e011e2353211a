/*
 * Runs a throwaway PostgreSQL server in a temporary folder for as long as the object lives. The
 * constructor finds the installed programs, creates the data folder and starts the server; the
 * destructor stops it and deletes the folder. Data, log, socket and saved copies all live in that
 * folder, so nothing outlasts it. Every PostgreSQL program goes through Run, which blocks until it
 * exits, and a non-zero result becomes an exception except while stopping.
 */
#include "PostgresCluster.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Names both the system account used when running as root and the database superuser that initdb
// creates.
constexpr const char* kOwner = "postgres";

bool RunningAsRoot() { return geteuid() == 0; }

}  // namespace

std::string PostgresCluster::BinaryFolder() {
    std::vector<fs::path> found;
    std::error_code error;
    // With the error code given, a missing folder yields no entries instead of an exception, and
    // the result is an empty string.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        if (fs::exists(entry.path() / "bin" / "initdb") && fs::exists(entry.path() / "bin" / "pg_ctl")) {
            found.push_back(entry.path() / "bin");
        }
    }
    if (found.empty()) return "";
    std::sort(found.begin(), found.end());
    return found.back().string();
}

// Returns the exit status, 127 if the program could not be executed, or -1 if a signal ended it.
// execv does not search PATH, so the command must start with a full path.
int PostgresCluster::Run(const std::vector<std::string>& pCommand, bool pAsClusterOwner) {
    std::vector<std::string> command;
    if (pAsClusterOwner && RunningAsRoot()) command = {"/usr/sbin/runuser", "-u", kOwner, "--"};
    command.insert(command.end(), pCommand.begin(), pCommand.end());
    const pid_t pid = fork();
    if (pid == 0) {
        // initdb's chatter would bury the test's own output; its errors stay.
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        std::vector<char*> argv;
        for (auto& part : command) argv.push_back(part.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and output buffers that the child copied from the test
        // process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

PostgresCluster::PostgresCluster() : binaries(BinaryFolder()) {
    if (binaries.empty()) throw std::runtime_error("PostgreSQL is not installed");
    // mkdtemp writes the chosen name over the X's, so it needs a string it can change.
    std::string pattern = (fs::temp_directory_path() / "tessary-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    // initdb and the server refuse to run as root, and mkdtemp's folder is open to its owner
    // alone, so it must change hands before initdb runs.
    if (RunningAsRoot()) {
        const passwd* owner = getpwnam(kOwner);
        if (!owner) throw std::runtime_error("no \"postgres\" user to run the cluster as");
        if (chown(folder.c_str(), owner->pw_uid, owner->pw_gid) != 0) throw std::runtime_error("chown failed");
    }
    const std::string data = folder + "/data";
    if (Run({binaries + "/initdb", "-D", data, "-A", "trust", "-U", kOwner, "--no-sync", "-E", "UTF8"}, true) != 0) {
        throw std::runtime_error("initdb failed");
    }
    // The server listens only on a socket inside the folder, so the port merely names the socket
    // file and several clusters can run side by side.
    const std::string options = "-k " + folder + " -c listen_addresses='' -c fsync=off -p 5432";
    if (Run({binaries + "/pg_ctl", "-D", data, "-l", folder + "/postgres.log", "-o", options, "-w", "-s", "start"},
            true) != 0) {
        throw std::runtime_error("pg_ctl start failed");
    }
    started = true;
}

PostgresCluster::~PostgresCluster() {
    // An immediate stop skips the shutdown checkpoint, which is no loss as the data is deleted
    // next. -w waits for the server to end before its files go.
    if (started) Run({binaries + "/pg_ctl", "-D", folder + "/data", "-m", "immediate", "-w", "-s", "stop"}, true);
    std::error_code error;
    fs::remove_all(folder, error);
}

void PostgresCluster::SaveCopy(const std::string& pName) const {
    if (Run({binaries + "/pg_dump", "-h", folder, "-p", "5432", "-U", kOwner, "-Fc", "-f", folder + "/" + pName + ".dump",
             "postgres"},
            true) != 0) {
        throw std::runtime_error("pg_dump failed");
    }
}

void PostgresCluster::RestoreCopy(const std::string& pName) const {
    // Objects in the copy are dropped and made again in one transaction, so a failed restore
    // changes nothing. Objects that are not in the copy stay.
    if (Run({binaries + "/pg_restore", "-h", folder, "-p", "5432", "-U", kOwner, "-d", "postgres", "--clean",
             "--if-exists", "--single-transaction", folder + "/" + pName + ".dump"},
            true) != 0) {
        throw std::runtime_error("pg_restore failed");
    }
}

std::string PostgresCluster::Url() const {
    // A host that begins with a slash is taken as the socket's folder.
    return "postgresql:///postgres?host=" + folder + "&port=5432&user=" + kOwner;
}
