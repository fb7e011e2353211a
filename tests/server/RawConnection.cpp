/*
 * Opens a TCP socket to a port on loopback, writes raw bytes to it and cuts HTTP/1.x answers out
 * of what comes back. Read calls Receive until the buffer holds a whole answer, then takes out
 * just that one, so the bytes of a following answer wait for the next Read. ClosedWithin reads the
 * socket directly and drops what it gets, so answers still wanted have to be read before it. A
 * socket of -1 marks a failed connect, which Send, Receive and ClosedWithin check for.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

RawConnection::RawConnection(int pPort) {
    socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(pPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        socket = -1;
        return;
    }
    const int on = 1;
    // Without TCP_NODELAY the kernel could hold small writes back and join them, and a test that
    // sends its bytes in pieces would lose the pieces.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

RawConnection::~RawConnection() {
    if (socket >= 0) ::close(socket);
}

bool RawConnection::Send(const std::string& pBytes) {
    std::size_t sent = 0;
    while (socket >= 0 && sent < pBytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here, instead of a
        // SIGPIPE that would end the test program.
        const ssize_t n = ::send(socket, pBytes.data() + sent, pBytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return socket >= 0;
}

bool RawConnection::Receive(std::chrono::steady_clock::time_point pDeadline) {
    if (socket < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pDeadline - std::chrono::steady_clock::now());
    // The cast drops fractions, so less than one whole millisecond counts as timed out.
    if (left.count() <= 0) return false;
    pollfd entry{socket, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[64 * 1024];
    const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    received.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::optional<RawConnection::Answer> RawConnection::Read(std::chrono::milliseconds pWait) {
    const auto deadline = std::chrono::steady_clock::now() + pWait;
    std::size_t end;
    while ((end = received.find("\r\n\r\n")) == std::string::npos) {
        if (!Receive(deadline)) return std::nullopt;
    }
    Answer answer;
    const std::string head = received.substr(0, end);
    // In "HTTP/1.1 200" the status takes characters 9 to 11, hence at least 12.
    if (head.rfind("HTTP/1.", 0) != 0 || head.size() < 12) return std::nullopt;
    answer.status = std::stoi(head.substr(9, 3));
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos && at < head.size()) {
        const std::size_t next = head.find("\r\n", at + 2);
        // at stands on the line break before the header. With at = 15 and next = 34 the line
        // starts at 17 and is 34 - 15 - 2 = 17 long.
        const std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            answer.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        }
        at = next;
    }
    const std::size_t length =
        answer.headers.count("content-length") ? std::stoul(answer.headers["content-length"]) : 0;
    while (received.size() < end + 4 + length) {
        if (!Receive(deadline)) return std::nullopt;
    }
    answer.body = received.substr(end + 4, length);
    received.erase(0, end + 4 + length);
    return answer;
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds pWait) {
    const auto deadline = std::chrono::steady_clock::now() + pWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (socket < 0) return true;
        pollfd entry{socket, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The wait is at least 1 ms, because a negative time-out would make poll wait without end.
        // A time-out leads back to the deadline check.
        if (::poll(&entry, 1, static_cast<int>(std::max<long>(left.count(), 1))) <= 0) continue;
        char buffer[4096];
        if (::recv(socket, buffer, sizeof buffer, 0) <= 0) return true;
    }
    return false;
}
