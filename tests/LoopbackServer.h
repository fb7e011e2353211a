#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

// Starts pServer on a free port of 127.0.0.1, listening in pThread, and returns
// the port once it listens: stopping a server that has not begun to listen
// would leave it listening. A server that stops listening at once fails the
// test instead of keeping it waiting for ever.
inline int StartOnLoopback(httplib::Server& pServer, std::thread& pThread) {
    const int port = pServer.bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("the test server found no free port on 127.0.0.1");
    auto ended = std::make_shared<std::atomic<bool>>(false);
    pThread = std::thread([&pServer, ended] {
        pServer.listen_after_bind();
        *ended = true;
    });
    while (!pServer.is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!pServer.is_running()) {
        pThread.join();
        throw std::runtime_error("the test server on 127.0.0.1:" + std::to_string(port) + " did not start listening");
    }
    return port;
}
