#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ReplayCommand.h"

// Reads a replay script: one command per line, '#' starts a comment, blank
// lines are skipped. The first bad line stops the reading with a message that
// names its number. The format is described in README.md.
class ReplayScript {
public:
    std::vector<ReplayCommand> lstCommands;
    // Empty when the script was read completely.
    std::string error;

    bool IsValid() const { return error.empty(); }

    static ReplayScript Parse(std::string_view pText);
    // Reads a file; a file that cannot be read gives an error, too.
    static ReplayScript Load(const std::string& pPath);
};
