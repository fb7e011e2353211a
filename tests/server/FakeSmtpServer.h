#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A mail server on 127.0.0.1 that speaks just enough SMTP to take mails, and
// keeps each one (its envelope and its text, with the transfer's dot-stuffing
// taken off) for the test to read.
class FakeSmtpServer {
public:
    struct Received {
        std::string from;
        std::vector<std::string> recipients;
        std::string message;
    };

    FakeSmtpServer();
    ~FakeSmtpServer();
    FakeSmtpServer(const FakeSmtpServer&) = delete;
    FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

    int Port() const { return port; }
    // Waits for the pCount-th mail; false when none came within a minute,
    // which only a broken sender causes.
    bool WaitForMails(std::size_t pCount);
    std::vector<Received> Mails();

private:
    void Serve();
    void Converse(int pConnection);

    int listener = -1;
    int port = 0;
    bool stopping = false;
    std::vector<Received> mails;
    std::mutex mutex;
    std::condition_variable arrived;
    std::thread thread;
};
