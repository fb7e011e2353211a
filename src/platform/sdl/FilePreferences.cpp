/*
 * Keeps all preferences as strings in a map that is filled from the file once, at construction.
 * Reads are answered from memory alone, while a change updates the map first and then rewrites the
 * whole file through Save. Integers take the same path as decimal text. When saving fails, the new
 * value still holds in memory and the old file stays in place.
 */
#include "platform/sdl/FilePreferences.h"

#include <fstream>
#include <system_error>

#include "engine/Log.h"

namespace {
// Keys and values may hold any byte; escape the line structure.
std::string Escape(const std::string& pText) {
    std::string out;
    for (char c : pText) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        // With '=' escaped too, the first raw '=' in a line is the separator: key "a=b" with value
        // "c" is stored as "a\eb=c".
        case '=': out += "\\e"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& pText) {
    std::string out;
    for (std::size_t i = 0; i < pText.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (pText[i] != '\\' || i + 1 == pText.size()) {
            out += pText[i];
            continue;
        }
        const char next = pText[++i];
        // Any other character stands for itself, which also turns a doubled backslash back into
        // one.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 'e' ? '=' : next;
    }
    return out;
}
}  // namespace

FilePreferences::FilePreferences(std::filesystem::path pFile) : file(std::move(pFile)) { Load(); }

void FilePreferences::Load() {
    // A file that does not exist yet simply yields no lines and leaves the map empty.
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto separator = line.find('=');
        if (separator == std::string::npos) {
            if (!line.empty()) Log::Warning("Preferences: line " + std::to_string(number) + " of " + file.string() + " has no '=', skipped");
            continue;
        }
        // When a key occurs twice, the later line wins.
        values[Unescape(line.substr(0, separator))] = Unescape(line.substr(separator + 1));
    }
}

bool FilePreferences::HasKey(const std::string& pKey) const { return values.contains(pKey); }

std::string FilePreferences::GetString(const std::string& pKey, const std::string& pDefault) const {
    const auto found = values.find(pKey);
    return found == values.end() ? pDefault : found->second;
}

void FilePreferences::SetString(const std::string& pKey, const std::string& pValue) {
    values[pKey] = pValue;
    Save();
}

int FilePreferences::GetInt(const std::string& pKey, int pDefault) const {
    const auto found = values.find(pKey);
    if (found == values.end()) return pDefault;
    try {
        // Leading digits are enough, so "12abc" gives 12; text without a number or out of int
        // range throws and gives the default.
        return std::stoi(found->second);
    } catch (const std::exception&) {
        return pDefault;
    }
}

void FilePreferences::SetInt(const std::string& pKey, int pValue) { SetString(pKey, std::to_string(pValue)); }

void FilePreferences::DeleteKey(const std::string& pKey) {
    if (values.erase(pKey) > 0) Save();
}

void FilePreferences::Save() {
    std::error_code error;
    // The error is not looked at here, because a missing folder makes the open below fail.
    std::filesystem::create_directories(file.parent_path(), error);
    const auto temporary = std::filesystem::path(file.string() + ".tmp");
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& [key, value] : values) out << Escape(key) << '=' << Escape(value) << '\n';
        // Flushing before the check brings out write errors while the old file is still untouched.
        out.flush();
        if (!out) {
            Log::Error("Preferences: cannot write " + temporary.string());
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    // The stream is closed by now, so the complete file takes the old one's place in one step.
    std::filesystem::rename(temporary, file, error);
    if (error) Log::Error("Preferences: cannot replace " + file.string() + ": " + error.message());
}
