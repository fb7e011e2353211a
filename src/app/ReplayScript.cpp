/*
 * Reads the text of a replay script into commands, one per line. Load fetches the file and hands
 * its content to Parse, which skips blank lines and comments and gives each other line to
 * ReadLine. That splits most lines into words and lets a Cursor consume them from left to right
 * through the small readers. A reader that meets something wrong throws LineError; Parse catches
 * it, so the result is either the whole script or an error with no commands.
 */
#include "app/ReplayScript.h"

#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/AppOptions.h"
#include "engine/FloatText.h"

namespace {
using Kind = ReplayCommand::Kind;

// Raised inside one line's reading; Parse turns it into the script's error.
struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct KeyName {
    std::string_view name;
    KeyCode key;
};

// Names are in lower case because Key lowers the script's word before comparing. A key may have
// several names, such as "escape" and "back".
constexpr std::array kKeyNames{
    KeyName{"escape", KeyCode::Escape},      KeyName{"back", KeyCode::Escape},         KeyName{"space", KeyCode::Space},
    KeyName{"leftcontrol", KeyCode::LeftControl}, KeyName{"ctrl", KeyCode::LeftControl}, KeyName{"leftcommand", KeyCode::LeftCommand},
    KeyName{"cmd", KeyCode::LeftCommand},    KeyName{"f12", KeyCode::F12},             KeyName{"return", KeyCode::Return},
    KeyName{"enter", KeyCode::Return},       KeyName{"backspace", KeyCode::Backspace}, KeyName{"tab", KeyCode::Tab},
};

std::string Lowered(std::string_view pText) {
    std::string out(pText);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Trimmed(std::string_view pText) {
    std::size_t start = 0, end = pText.size();
    while (start < end && std::isspace(static_cast<unsigned char>(pText[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(pText[end - 1]))) --end;
    return std::string(pText.substr(start, end - start));
}

// Words split at spaces; @"a name" keeps its spaces and loses its quotes.
std::vector<std::string> Words(std::string_view pText) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < pText.size()) {
        if (std::isspace(static_cast<unsigned char>(pText[at]))) {
            ++at;
            continue;
        }
        // Tested only at the start of a word. The line tap @"Big Star" mouse gives three words:
        // tap, @Big Star and mouse.
        if (pText.substr(at, 2) == "@\"") {
            // The next quote ends the name, so a name cannot hold one.
            const auto closing = pText.find('"', at + 2);
            if (closing == std::string_view::npos) throw LineError("the name after @\" has no closing quote");
            // The "@" is put back so that Position still sees a name. For @"a b" at 0 the closing
            // quote is at 5, which leaves 5 - 0 - 2 = 3 characters.
            words.push_back("@" + std::string(pText.substr(at + 2, closing - at - 2)));
            at = closing + 1;
            continue;
        }
        std::size_t end = at;
        while (end < pText.size() && !std::isspace(static_cast<unsigned char>(pText[end]))) ++end;
        words.emplace_back(pText.substr(at, end - at));
        at = end;
    }
    return words;
}

float Number(const std::string& pText, const char* pWhat) {
    const auto value = FloatText::Read(pText);
    if (!value) throw LineError(std::string(pWhat) + " \"" + pText + "\" is not a number");
    return *value;
}

// Takes digits only and the whole word: "3x", "-1", "+3", an empty word and a number too big for
// int are all refused.
int WholeNumber(const std::string& pText, const char* pWhat) {
    int value = 0;
    const auto [end, error] = std::from_chars(pText.data(), pText.data() + pText.size(), value);
    if (error != std::errc() || end != pText.data() + pText.size() || value < 0) {
        throw LineError(std::string(pWhat) + " \"" + pText + "\" is not a whole number");
    }
    return value;
}

// A coordinate with a decimal point is a fraction of the window, else pixels.
void Coordinate(const std::string& pText, float& pValue, bool& pIsFraction) {
    // The written point decides, not the value: "1" is pixel 1, while "1.0" is the full width or
    // height.
    pIsFraction = pText.find('.') != std::string::npos;
    pValue = Number(pText, "coordinate");
    // Only fractions have a range; pixel values may lie outside the window.
    if (pIsFraction && (pValue < 0 || pValue > 1)) throw LineError("fraction \"" + pText + "\" is outside 0..1");
}

ReplayPosition Position(const std::string& pText) {
    ReplayPosition position;
    if (pText.starts_with('@')) {
        // Covers @"" as well, which Words has turned into a bare "@".
        if (pText.size() == 1) throw LineError("\"@\" needs an object name");
        position.objectName = pText.substr(1);
        return position;
    }
    // X and Y must be written without a space between them, since Words would split them into two.
    const auto comma = pText.find(',');
    if (comma == std::string::npos) throw LineError("position \"" + pText + "\" is not X,Y or @name");
    Coordinate(pText.substr(0, comma), position.x, position.xIsFraction);
    Coordinate(pText.substr(comma + 1), position.y, position.yIsFraction);
    return position;
}

// Reads the words of one command from left to right.
class Cursor {
public:
    explicit Cursor(std::vector<std::string> pWords) : words(std::move(pWords)) {}

    bool AtEnd() const { return at >= words.size(); }
    // Call only when AtEnd is false.
    const std::string& Peek() const { return words[at]; }
    // Takes the next word and moves on; pWhat names the expected item in the error when the line
    // ends too soon.
    std::string Next(const char* pWhat) {
        if (AtEnd()) throw LineError(std::string("missing ") + pWhat);
        return words[at++];
    }
    // "mouse" or "finger N", when present.
    ReplayPointer Pointer() {
        ReplayPointer pointer;
        // With no pointer given, the default stands: finger 0.
        if (AtEnd()) return pointer;
        const std::string word = Lowered(Next("pointer"));
        if (word == "mouse") {
            pointer.mouse = true;
        } else if (word == "finger") {
            pointer.finger = WholeNumber(Next("finger id"), "finger id");
        } else {
            throw LineError("expected \"mouse\" or \"finger N\", found \"" + word + "\"");
        }
        return pointer;
    }
    // Makes leftover words an error, so that a mistyped line is not half obeyed.
    void End() {
        if (!AtEnd()) throw LineError("unexpected \"" + Peek() + "\"");
    }

private:
    std::vector<std::string> words;
    std::size_t at = 0;
};

// Enough to tell a position from a pointer, as neither "mouse" nor "finger" has a comma or begins
// with "@".
bool LooksLikePosition(const std::string& pWord) { return pWord.starts_with('@') || pWord.find(',') != std::string::npos; }

KeyCode Key(const std::string& pName) {
    const std::string lowered = Lowered(pName);
    for (const KeyName& entry : kKeyNames) {
        if (entry.name == lowered) return entry.key;
    }
    throw LineError("unknown key \"" + pName + "\"");
}

void ReadWait(Cursor& pCursor, ReplayCommand& pCommand) {
    std::string amount = pCursor.Next("duration");
    // A second word decides the kind: "wait 30 frames" counts frames, while "wait 1.5" and "wait
    // 1.5s" both mean 1.5 seconds. "wait 1.5 s" is refused, because the only units taken as a word
    // of their own are "frames" and "frame".
    if (!pCursor.AtEnd()) {
        const std::string unit = Lowered(pCursor.Next("unit"));
        if (unit != "frames" && unit != "frame") throw LineError("expected \"frames\", found \"" + unit + "\"");
        pCommand.kind = Kind::WaitFrames;
        pCommand.frames = WholeNumber(amount, "frame count");
        return;
    }
    if (amount.ends_with('s')) amount.pop_back();
    pCommand.kind = Kind::WaitSeconds;
    pCommand.seconds = Number(amount, "duration");
    if (pCommand.seconds < 0) throw LineError("a duration cannot be negative");
}

void ReadKey(Cursor& pCursor, ReplayCommand& pCommand) {
    pCommand.key = Key(pCursor.Next("key name"));
    // Without an action the command keeps its default, press and release.
    if (pCursor.AtEnd()) return;
    const std::string action = Lowered(pCursor.Next("key action"));
    if (action == "down") {
        pCommand.keyAction = ReplayCommand::KeyAction::Down;
    } else if (action == "up") {
        pCommand.keyAction = ReplayCommand::KeyAction::Up;
    } else {
        throw LineError("expected \"down\" or \"up\", found \"" + action + "\"");
    }
}

// Commands whose argument is the rest of the line (after the command word), kept as written.
std::string RestOfLine(std::string_view pLine, std::string_view pWord, bool pTrim) {
    // pWord must be the line's first word, since only its length is used to skip it.
    std::string_view rest = pLine.substr(pWord.size());
    // Drops just the one separating space, so further spaces before typed text are kept: "type"
    // followed by two spaces and "hi" types " hi".
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return pTrim ? Trimmed(rest) : std::string(rest);
}

ReplayCommand ReadPointerCommand(Cursor& pCursor, ReplayCommand pCommand) {
    const bool optional = pCommand.kind == Kind::Release;
    // A release may leave out its position. In "release mouse" the next word does not look like
    // one, so it is left for Pointer to read.
    if (!optional || (!pCursor.AtEnd() && LooksLikePosition(pCursor.Peek()))) {
        pCommand.position = Position(pCursor.Next("position"));
        pCommand.hasPosition = true;
    }
    pCommand.pointer = pCursor.Pointer();
    pCursor.End();
    return pCommand;
}

ReplayCommand ReadLine(std::string_view pLine, int pNumber) {
    ReplayCommand command;
    command.line = pNumber;
    const std::string trimmed = Trimmed(pLine);
    // When there is no blank, find_first_of gives npos and the whole line is the word.
    const std::string word = trimmed.substr(0, trimmed.find_first_of(" \t"));
    const std::string name = Lowered(word);
    // Typed text and file names may hold '#'; elsewhere it starts a comment.
    if (name == "type" || name == "screenshot" || name == "dump") {
        command.kind = name == "type" ? Kind::Type : name == "screenshot" ? Kind::Screenshot : Kind::Dump;
        // File names are trimmed; typed text is not.
        command.text = RestOfLine(trimmed, word, command.kind != Kind::Type);
        if (command.text.empty()) throw LineError(name == "type" ? "missing text" : "missing file name");
        return command;
    }
    // The comment is cut off before the words are split, so a '#' ends the command even inside a
    // quoted name.
    Cursor cursor(Words(trimmed.substr(0, trimmed.find('#'))));
    // Steps over the command word, already held in name.
    cursor.Next("command");
    if (name == "tap" || name == "press" || name == "move" || name == "release") {
        command.kind = name == "tap" ? Kind::Tap : name == "press" ? Kind::Press : name == "move" ? Kind::Move : Kind::Release;
        // Returns directly because ReadPointerCommand makes the check for leftover words itself.
        return ReadPointerCommand(cursor, command);
    }
    if (name == "drag") {
        command.kind = Kind::Drag;
        command.position = Position(cursor.Next("start position"));
        command.hasPosition = true;
        command.target = Position(cursor.Next("end position"));
        // The duration is required and is a bare number of seconds: "drag 0.1,0.5 0.9,0.5 0.5
        // finger 1" takes half a second.
        command.seconds = Number(cursor.Next("duration"), "duration");
        if (command.seconds < 0) throw LineError("a duration cannot be negative");
        command.pointer = cursor.Pointer();
    } else if (name == "key") {
        command.kind = Kind::Key;
        ReadKey(cursor, command);
    } else if (name == "wait") {
        ReadWait(cursor, command);
    } else if (name == "resize") {
        command.kind = Kind::Resize;
        const std::string size = cursor.Next("size");
        if (!AppOptions::ParseSize(size, command.width, command.height)) throw LineError("expected WIDTHxHEIGHT, found \"" + size + "\"");
    } else if (name == "quit") {
        command.kind = Kind::Quit;
    } else {
        throw LineError("unknown command \"" + word + "\"");
    }
    // The shared check for leftover words, for the commands that did not return above.
    cursor.End();
    return command;
}
}  // namespace

ReplayScript ReplayScript::Parse(std::string_view pText) {
    ReplayScript script;
    std::istringstream lines{std::string(pText)};
    std::string line;
    // Counts skipped lines too, so the number in an error matches the line in a text editor.
    for (int number = 1; std::getline(lines, line); ++number) {
        // Lines ending in CR LF keep their CR after getline.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        try {
            script.lstCommands.push_back(ReadLine(trimmed, number));
        } catch (const LineError& error) {
            script.error = "line " + std::to_string(number) + ": " + error.what();
            // Drops the commands read so far, so that nobody plays the first half of a faulty
            // script.
            script.lstCommands.clear();
            return script;
        }
    }
    return script;
}

ReplayScript ReplayScript::Load(const std::string& pPath) {
    // Binary mode passes the bytes on unchanged; Parse deals with the line endings.
    std::ifstream in(pPath, std::ios::binary);
    if (!in) {
        ReplayScript script;
        script.error = "cannot read the replay script " + pPath;
        return script;
    }
    std::ostringstream content;
    content << in.rdbuf();
    ReplayScript script = Parse(content.str());
    if (!script.IsValid()) script.error = pPath + ": " + script.error;
    return script;
}
