#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A port on 127.0.0.1 where the account server should be and is not of use:
// nothing listens (connections refused), every connection is closed at once
// (dropped), or connections are taken and never answered.
class UnhelpfulServer {
public:
    enum class Behaviour { Refuses, Drops, NeverAnswers };

    explicit UnhelpfulServer(Behaviour pBehaviour) : behaviour(pBehaviour) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no free port on 127.0.0.1");
        }
        port = ntohs(address.sin_port);
        if (behaviour == Behaviour::Refuses) {
            // Bound but not listening: the port refuses, and no other test takes it meanwhile.
            return;
        }
        ::listen(listener, 16);
        thread = std::thread([this] { Serve(); });
    }
    ~UnhelpfulServer() {
        stopping = true;
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        if (thread.joinable()) thread.join();
        for (int connection : lstHeld) ::close(connection);
    }

    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port); }
    int Connections() const { return connections; }

private:
    void Serve() {
        while (!stopping) {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) return;
            ++connections;
            if (behaviour == Behaviour::Drops) ::close(connection);
            else lstHeld.push_back(connection);
        }
    }

    Behaviour behaviour;
    int listener = -1;
    int port = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    std::vector<int> lstHeld;
};
