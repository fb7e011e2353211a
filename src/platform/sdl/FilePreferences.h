#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "engine/platform/IPreferences.h"

// Preferences kept as "key=value" lines in one file, rewritten on every change
// through a temporary file so that a crash never leaves half a file.
class FilePreferences : public IPreferences {
public:
    explicit FilePreferences(std::filesystem::path pFile);

    bool HasKey(const std::string& pKey) const override;
    std::string GetString(const std::string& pKey, const std::string& pDefault) const override;
    void SetString(const std::string& pKey, const std::string& pValue) override;
    int GetInt(const std::string& pKey, int pDefault) const override;
    void SetInt(const std::string& pKey, int pValue) override;
    void DeleteKey(const std::string& pKey) override;
    void Save() override;

private:
    void Load();

    std::filesystem::path file;
    std::map<std::string, std::string> values;
};
