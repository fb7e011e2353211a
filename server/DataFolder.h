#pragma once

#include <optional>
#include <string>

// The server's data folder (the SQLite store, the outbox of mails). It holds
// every account, so it is made for the server's user alone (0700), and a
// folder the server cannot write is refused at start: a server that said
// "listening" there would lose every change and every reset mail.
class DataFolder {
public:
    // Makes the folder when missing; none when it is ready, else the reason.
    static std::optional<std::string> Prepare(const std::string& pFolder);
};
