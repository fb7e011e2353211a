#include "tutorials/TutorialDataLoading.h"

#include <fstream>
#include <ios>
#include <sstream>

#include "engine/Log.h"
#include "engine/platform/PlatformServices.h"
#include "tutorials/TutoData.h"

std::vector<std::string> TutorialDataLoading::ReadData() const { return SplitLines(ReadText()); }

std::filesystem::path TutorialDataLoading::GetWriteDataPath() const { return dataFolder / "Tutorials.txt"; }

std::string TutorialDataLoading::ReadText() const {
    if (authoringMode) {
        const auto path = GetWriteDataPath();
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
    std::istringstream in(pText);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (const auto error = TutoData::LineError(line)) {
            Log::Warning("TutorialDataLoading: line " + std::to_string(number) + " skipped (" + *error + "): " + line);
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}
