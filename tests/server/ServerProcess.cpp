/*
 * Runs the server binary as a child process for the length of a test. The constructor builds the
 * argument list, forks, then polls twice: first for the port file, which tells it the port, then
 * for an HTTP answer, so a constructed object stands for a server that replies. The port file and
 * the log live in a scratch folder, as does the data unless the caller names a folder. Stop() ends
 * and reaps the child, and the destructor calls it before deleting files.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string TemporaryFolder(const char* pPrefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(pPrefix) + "XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string and
    // holds the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string ReadAll(const fs::path& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ServerProcess::ServerProcess(Options pOptions) {
    scratch = TemporaryFolder("tessary-server-test-");
    // A folder named by the caller outlives this object, which lets a second server start on the
    // same data.
    ownsData = pOptions.dataFolder.empty();
    dataFolder = ownsData ? scratch + "/data" : pOptions.dataFolder;
    const std::string portFile = scratch + "/port";
    const std::string logFile = scratch + "/server.log";

    std::vector<std::string> arguments = {TESSARY_SERVER_BINARY, "--listen", "127.0.0.1", "--port", "0",
                                          "--port-file", portFile, "--data", dataFolder};
    if (!pOptions.database.empty()) {
        arguments.push_back("--database");
        arguments.push_back(pOptions.database);
    }
    if (!pOptions.tlsCertificate.empty()) {
        tlsCertificate = pOptions.tlsCertificate;
        arguments.insert(arguments.end(), {"--tls-cert", pOptions.tlsCertificate, "--tls-key", pOptions.tlsKey});
    }
    arguments.insert(arguments.end(), pOptions.arguments.begin(), pOptions.arguments.end());

    // Looked up before the fork: the child may only make plain system calls.
    const passwd* user = pOptions.user.empty() ? nullptr : getpwnam(pOptions.user.c_str());
    if (!pOptions.user.empty() && !user) throw std::runtime_error("no user " + pOptions.user);
    pid = fork();
    if (pid == 0) {
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(log, STDERR_FILENO);
        dup2(log, STDOUT_FILENO);
        setenv("TESSARY_API_KEY", kApiKey, 1);
        // The group changes first: once the user is switched, the process may no longer have the
        // right to change it.
        if (user && (setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)) _exit(126);
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The server writes the port file once it listens; it may also stop early.
    while (!fs::exists(portFile)) {
        int status = 0;
        // With WNOHANG a running child gives 0, so a match means it has ended and been reaped.
        // Exits 126 (user switch) and 127 (execv) also surface here, instead of an endless wait.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            throw std::runtime_error("tessary-server ended at start:\n" + Log());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    port = std::stoi(ReadAll(portFile));
    // The routes are set before the port file is written; wait until it answers.
    while (!Client().Get("/")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

ServerProcess::~ServerProcess() {
    Stop();
    std::error_code error;
    if (ownsData) fs::remove_all(dataFolder, error);
    fs::remove_all(scratch, error);
}

bool ServerProcess::Stop() {
    // A second call finds -1 and returns false; passing -1 on to kill would signal every process
    // this one may reach.
    if (pid <= 0) return false;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ServerProcess::Log() const { return ReadAll(scratch + "/server.log"); }

httplib::Client ServerProcess::Client() const {
    httplib::Client client(Origin());
    if (!tlsCertificate.empty()) {
        client.set_ca_cert_path(tlsCertificate.c_str());
        client.enable_server_certificate_verification(true);
    }
    client.set_connection_timeout(10);
    client.set_read_timeout(60);
    return client;
}
