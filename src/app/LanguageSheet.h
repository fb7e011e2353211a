#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Texture;

// A picture with one row per language of the app: the language code, then a
// few translated labels in the font the font table gives that language, to
// check by eye that every script shows. Drawn off-screen by the software
// renderer; needs an installed platform (resources and preferences).
class LanguageSheet {
public:
    static constexpr int codeWidth = 90;
    static constexpr int cellWidth = 380;
    static constexpr int rowHeight = 56;
    static inline const std::vector<std::string> lstKeys = {"home_drawings", "home_tutorials", "newDrawing_title",
                                                            "tutorials_title", "settings"};

    static int Width();
    static int Height();

    // The sheet as an RGB texture, or nullptr when no off-screen display opens (logged).
    static std::shared_ptr<Texture> Render();
    // Renders the sheet and writes it as a PNG; false on failure (logged).
    static bool WritePng(const std::filesystem::path& pFile);
};
