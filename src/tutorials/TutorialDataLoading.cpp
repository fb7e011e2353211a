/*
 * Turns the tutorial text, from the author's file or the packaged resource, into checked lines.
 * Both readers go through ReadText and ReadLines, where non-empty lines are numbered and tested
 * with TutoData::LineError. ReadData then drops the faulty ones by way of SplitLines, while
 * ReadAllLines returns them with their fault.
 */
#include "tutorials/TutorialDataLoading.h"

#include <fstream>
#include <ios>
#include <sstream>

#include "engine/Log.h"
#include "engine/platform/PlatformServices.h"
#include "tutorials/TutoData.h"

std::vector<std::string> TutorialDataLoading::ReadData() const { return SplitLines(ReadText()); }

std::vector<TutorialDataLoading::Line> TutorialDataLoading::ReadAllLines() const { return ReadLines(ReadText()); }

std::filesystem::path TutorialDataLoading::GetWriteDataPath() const { return dataFolder / "Tutorials.txt"; }

std::string TutorialDataLoading::ReadText() const {
    if (authoringMode) {
        const auto path = GetWriteDataPath();
        // Binary mode hands over the line ends as they are stored; ReadLines removes the "\r"
        // itself.
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::ios_base::failure("cannot read the tutorial file " + path.string());
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    const auto text = PlatformServices::Current().resources->LoadText(GetReadResourcePath());
    if (!text) Log::Error("TutorialDataLoading: no packaged tutorials, the lists stay empty");
    return text.value_or("");
}

std::vector<std::string> TutorialDataLoading::SplitLines(const std::string& pText) {
    std::vector<std::string> lines;
    for (auto& line : ReadLines(pText)) {
        if (line.fault) {
            Log::Warning("TutorialDataLoading: line " + std::to_string(line.number) + " skipped (" + *line.fault + "): " + line.text);
            continue;
        }
        lines.push_back(std::move(line.text));
    }
    return lines;
}

std::vector<TutorialDataLoading::Line> TutorialDataLoading::ReadLines(const std::string& pText) {
    std::vector<Line> lines;
    std::istringstream in(pText);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Blank lines are counted before they are skipped, so the number is the position in the
        // file: "a", "", "b" gives 1 and 3.
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty()) continue;
        // The fault must be worked out before text is moved into the new entry.
        auto fault = TutoData::LineError(text);
        lines.push_back({number, std::move(text), std::move(fault)});
    }
    return lines;
}
