/*
 * Runs a small SMTP server on a loopback port from one background thread. The constructor listens
 * and starts that thread, which takes one connection at a time and holds its whole conversation
 * before it accepts the next. Each finished mail goes into a list guarded by the mutex, and the
 * condition variable wakes a test waiting for it. The destructor sets the stop flag under the same
 * mutex, shuts the listener down and joins the thread before it closes the socket.
 */
#include "FakeSmtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

void Say(int pConnection, const std::string& pLine) {
    // MSG_NOSIGNAL turns a write to a peer that has gone into an ignored error; without it SIGPIPE
    // could end the whole test process.
    const std::string text = pLine + "\r\n";
    (void)!::send(pConnection, text.data(), text.size(), MSG_NOSIGNAL);
}

// One line without its CRLF; false when the peer went.
bool ReadLine(int pConnection, std::string& pBuffer, std::string& pLine) {
    while (true) {
        const auto end = pBuffer.find("\r\n");
        if (end != std::string::npos) {
            pLine = pBuffer.substr(0, end);
            // Bytes after the CRLF stay in the buffer for the next call, so two commands in one
            // packet are both read.
            pBuffer.erase(0, end + 2);
            return true;
        }
        char chunk[4096];
        const ssize_t got = ::recv(pConnection, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        pBuffer.append(chunk, static_cast<std::size_t>(got));
    }
}

std::string Upper(std::string pText) {
    for (auto& c : pText) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return pText;
}

}  // namespace

FakeSmtpServer::FakeSmtpServer() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the fake mail server cannot listen");
    }
    port = ntohs(address.sin_port);
    thread = std::thread([this] { Serve(); });
}

FakeSmtpServer::~FakeSmtpServer() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    ::shutdown(listener, SHUT_RDWR);
    thread.join();
    ::close(listener);
}

void FakeSmtpServer::Serve() {
    while (true) {
        // The time limit makes the loop look at the stop flag at least every 100 ms while no
        // client comes.
        pollfd waiting{listener, POLLIN, 0};
        ::poll(&waiting, 1, 100);
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
        }
        if (!(waiting.revents & POLLIN)) continue;
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) continue;
        Converse(connection);
        ::close(connection);
    }
}

void FakeSmtpServer::Converse(int pConnection) {
    std::string buffer;
    std::string line;
    Received mail;
    Say(pConnection, "220 fake.example ESMTP");
    while (ReadLine(pConnection, buffer, line)) {
        const std::string verb = Upper(line.substr(0, 4));
        if (verb == "EHLO" || verb == "HELO") {
            Say(pConnection, "250 fake.example");
        } else if (verb == "MAIL") {
            mail.from = line.substr(line.find(':') + 1);
            Say(pConnection, "250 OK");
        } else if (verb == "RCPT") {
            mail.recipients.push_back(line.substr(line.find(':') + 1));
            Say(pConnection, "250 OK");
        } else if (verb == "DATA") {
            Say(pConnection, "354 go ahead");
            // As a real server does: the lone dot ends the data, and a dot the
            // sender put before a line starting with one is taken off.
            while (ReadLine(pConnection, buffer, line) && line != ".") {
                if (!line.empty() && line.front() == '.') line.erase(0, 1);
                mail.message += line + "\r\n";
            }
            {
                std::lock_guard lock(mutex);
                mails.push_back(mail);
            }
            arrived.notify_all();
            // A second mail on the same connection must not inherit the first one's recipients.
            mail = Received{};
            Say(pConnection, "250 queued");
        } else if (verb == "QUIT") {
            Say(pConnection, "221 bye");
            return;
        } else {
            Say(pConnection, "250 OK");
        }
    }
}

bool FakeSmtpServer::WaitForMails(std::size_t pCount) {
    std::unique_lock lock(mutex);
    // The count is of all mails since the start, not of new ones.
    return arrived.wait_for(lock, std::chrono::minutes(1), [&] { return mails.size() >= pCount; });
}

std::vector<FakeSmtpServer::Received> FakeSmtpServer::Mails() {
    std::lock_guard lock(mutex);
    return mails;
}
