#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"

// Reads the tutorial file for the menu and the editor, which find it on their
// own object. In authoring mode the file written by the editor is read back;
// otherwise the packaged resource. Only well-formed lines are handed out.
class TutorialDataLoading : public Component {
public:
    // One non-empty line of the file, with why it is not a tutorial line (none when it is).
    struct Line {
        int number = 0;
        std::string text;
        std::optional<std::string> fault;
    };

    // Set by the editor's layout: read and write the author's file.
    bool authoringMode = false;
    // The folder the author's file lives in; the source tree's assets, so that
    // what the author writes is what the app packages.
    std::filesystem::path dataFolder = TESSARY_SOURCE_ASSETS;

    // The valid tutorial lines in file order. In authoring mode a missing or
    // unreadable file throws std::ios_base::failure.
    std::vector<std::string> ReadData() const;
    // Every non-empty line, the malformed ones too (the editor keeps those as they stand).
    std::vector<Line> ReadAllLines() const;
    std::filesystem::path GetWriteDataPath() const;
    std::string GetReadResourcePath() const { return "Tutorials"; }

    // The non-empty lines of pText (line ends "\n" or "\r\n") that are
    // well-formed tutorial lines; the others are logged and left out.
    static std::vector<std::string> SplitLines(const std::string& pText);
    static std::vector<Line> ReadLines(const std::string& pText);

private:
    std::string ReadText() const;
};
