#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/IResources.h"

// Packaged resources from the assets folder. Names carry no extension; the
// first existing file among the known extensions is taken. Fonts are looked
// up in "Fonts.txt", which maps a font name to candidate files.
class SdlResources : public IResources {
public:
    explicit SdlResources(std::filesystem::path pRoot);

    std::optional<std::string> LoadText(const std::string& pName) override;
    std::shared_ptr<Texture> LoadPicture(const std::string& pName, int pHeight) override;
    std::shared_ptr<Texture> DecodePicture(const std::string& pBytes) override;
    std::optional<std::filesystem::path> ClipPath(const std::string& pName) override;
    std::optional<std::filesystem::path> FontPath(const std::string& pName) override;
    std::optional<std::filesystem::path> DocumentPath(const std::string& pName) override;
    std::filesystem::path Root() const override { return root; }

    // Every candidate file of a font name, in order of preference.
    std::vector<std::filesystem::path> FontCandidates(const std::string& pName);

private:
    std::optional<std::filesystem::path> Find(const std::string& pName, const std::vector<std::string>& pExtensions) const;
    void LoadFontMap();

    std::filesystem::path root;
    std::map<std::string, std::vector<std::filesystem::path>> fontMap;
    bool fontMapLoaded = false;
};
