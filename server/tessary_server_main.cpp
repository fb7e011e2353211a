// tessary-server: the account server of the app, for one family or many.
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

#include <curl/curl.h>

#include "HttpServer.h"
#include "Secrets.h"
#include "ServerConfig.h"
#include "StoreBackup.h"

namespace {

// tessary-server backup FILE [store options]
int Backup(const std::vector<std::string>& pArguments) {
    if (pArguments.empty() || pArguments.front().rfind("--", 0) == 0) {
        std::cerr << "tessary-server: backup needs the file to write\n" << ServerConfig::Usage();
        return 2;
    }
    std::string error;
    const auto config =
        ServerConfig::Parse(std::vector<std::string>(pArguments.begin() + 1, pArguments.end()), error, false);
    if (!config) {
        std::cerr << "tessary-server: " << (error.empty() ? "backup takes the store options" : error) << "\n";
        return 2;
    }
    if (!StoreBackup::Run(*config, pArguments.front(), error)) {
        std::cerr << "tessary-server: " << error << "\n";
        return 1;
    }
    std::cerr << "tessary-server: store copied to " << pArguments.front() << "\n";
    return 0;
}

}  // namespace

int main(int pArgc, char** pArgv) {
    if (pArgc > 1 && std::string(pArgv[1]) == "backup") {
        return Backup(std::vector<std::string>(pArgv + 2, pArgv + pArgc));
    }
    std::string error;
    const auto config = ServerConfig::Parse(std::vector<std::string>(pArgv + 1, pArgv + pArgc), error);
    if (!config) {
        if (error.empty()) {
            std::cout << ServerConfig::Usage();
            return 0;
        }
        std::cerr << "tessary-server: " << error << "\n" << ServerConfig::Usage();
        return 2;
    }
    if (!Secrets::Initialise()) {
        std::cerr << "tessary-server: libsodium cannot start\n";
        return 1;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Every connection is a descriptor: take all the system allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // SIGTERM and SIGINT are taken by one thread that drains the server: no
    // new connections, requests in flight answered, then the end. Every other
    // thread inherits the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    HttpServer server(*config);
    if (!server.Start(error)) {
        std::cerr << "tessary-server: " << error << "\n";
        return 1;
    }
    std::thread stopper([&] {
        int received = 0;
        sigwait(&signals, &received);
        if (received == SIGUSR1) return;
        std::cerr << "tessary-server: draining\n";
        server.Drain();
    });
    const bool served = server.Run();
    if (stopper.joinable()) {
        // Run() may end without a signal: wake the stopper so it can end.
        pthread_kill(stopper.native_handle(), SIGUSR1);
        stopper.join();
    }
    std::cerr << "tessary-server: stopped\n";
    curl_global_cleanup();
    return served ? 0 : 1;
}
