#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <httplib.h>

// tessary-server run as its own process on 127.0.0.1 and a free port, with a
// temporary data folder, as a family would run it. Stopped with SIGTERM when
// the object goes.
class ServerProcess {
public:
    static constexpr const char* kApiKey = "5e55a0c1d2b3e4f5a6b7c8d9e0f1a2b3";

    struct Options {
        // Empty: SQLite in the data folder.
        std::string database;
        // Empty: a fresh temporary folder, removed at the end.
        std::string dataFolder;
        std::vector<std::string> arguments;
        // A certificate (PEM) the server serves HTTPS with, and its key; the
        // client trusts that certificate alone.
        std::string tlsCertificate;
        std::string tlsKey;
        // A user to run the server as (the tests run as root, for whom no
        // file is read-only); empty: the test's own.
        std::string user;
    };

    explicit ServerProcess(Options pOptions);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port; }
    pid_t Pid() const { return pid; }
    std::string Origin() const {
        return (tlsCertificate.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port);
    }
    const std::string& DataFolder() const { return dataFolder; }
    // What the server wrote on its standard error so far.
    std::string Log() const;
    httplib::Client Client() const;
    // Stops the server and waits for it; true when it ended cleanly.
    bool Stop();

private:
    std::string dataFolder;
    std::string scratch;
    std::string tlsCertificate;
    bool ownsData = false;
    pid_t pid = -1;
    int port = 0;
};
