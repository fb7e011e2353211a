#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class Texture;

// Packaged resources by name, without extension ("Tutorials", "Translations",
// "Icons/tuto_12", "Fonts/Jaapokki-Regular"). A missing resource is logged and
// answered with an empty result.
class IResources {
public:
    virtual ~IResources() = default;

    virtual std::optional<std::string> LoadText(const std::string& pName) = 0;
    // A PNG or SVG picture as an RGBA texture; pHeight scales vector artwork (0: natural size).
    virtual std::shared_ptr<Texture> LoadPicture(const std::string& pName, int pHeight = 0) = 0;
    // A PNG or JPEG picture from its file's bytes (a download); none when they are not one.
    virtual std::shared_ptr<Texture> DecodePicture(const std::string& pBytes) = 0;
    // File of a sound clip or a font, for the backends that open files themselves.
    virtual std::optional<std::filesystem::path> ClipPath(const std::string& pName) = 0;
    virtual std::optional<std::filesystem::path> FontPath(const std::string& pName) = 0;
    // A packaged document by its file name with extension ("ParentGuide_EN.pdf"),
    // also among those made at build time; none when there is no such file.
    virtual std::optional<std::filesystem::path> DocumentPath(const std::string&) { return std::nullopt; }
    // The folder packaged resources come from.
    virtual std::filesystem::path Root() const = 0;
};
