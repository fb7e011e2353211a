#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

// A plain TCP connection to the server on 127.0.0.1 that sends exactly the
// bytes a test gives, as a broken or hostile client would, and reads the
// answers back.
class RawConnection {
public:
    struct Answer {
        int status = 0;
        // Names in lower case.
        std::map<std::string, std::string> headers;
        std::string body;
    };

    explicit RawConnection(int pPort);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return socket >= 0; }
    // False once the server closed or reset the connection.
    bool Send(const std::string& pBytes);
    // The next answer (with a Content-Length body), none when the connection
    // ends or nothing whole comes within pWait.
    std::optional<Answer> Read(std::chrono::milliseconds pWait = std::chrono::seconds(10));
    // True when the server closes the connection within pWait (bytes it sends first are skipped).
    bool ClosedWithin(std::chrono::milliseconds pWait);

private:
    // Waits for bytes; false on end, error or time-out.
    bool Receive(std::chrono::steady_clock::time_point pDeadline);

    int socket = -1;
    std::string received;
};
