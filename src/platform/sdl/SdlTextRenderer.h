#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// What a label asks for, in screen pixels.
struct TextRequest {
    std::string text;
    std::string fontName;
    int pixelSize = 16;
    // Below pixelSize when the size may shrink until the text fits (best fit).
    int minPixelSize = 16;
    int width = 0;
    int height = 0;
    int horizontalAlignment = 0;  // 0 left, 1 centre, 2 right
    bool bold = false;
    float lineSpacing = 1.0f;

    auto Key() const { return std::tie(text, fontName, pixelSize, minPixelSize, width, height, horizontalAlignment, bold, lineSpacing); }
    bool operator<(const TextRequest& pOther) const { return Key() < pOther.Key(); }
};

// Rendered text: white glyphs on a transparent texture, tinted when drawn.
struct TextImage {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

// Lays out and renders UTF-8 text with SDL2_ttf. Each character takes the
// first of the font's candidate files that has a glyph for it, so scripts the
// app's font lacks still show. Results are cached until unused for a while.
class SdlTextRenderer {
public:
    explicit SdlTextRenderer(SDL_Renderer* pRenderer);
    ~SdlTextRenderer();
    SdlTextRenderer(const SdlTextRenderer&) = delete;
    SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;

    TextImage Render(const TextRequest& pRequest);
    void EndFrame();

private:
    // A piece of a line in one font and one direction, in the order it is drawn.
    struct Run {
        TTF_Font* font;
        std::string text;
        bool rightToLeft = false;
    };
    struct Laid {
        std::vector<std::string> lines;
        int pixelSize = 0;
        int lineHeight = 0;
    };
    struct Cached {
        TextImage image;
        long lastUsed = 0;
    };

    const std::vector<TTF_Font*>& Fonts(const std::string& pFontName, int pPixelSize, bool pBold);
    TTF_Font* Open(const std::filesystem::path& pFile, int pPixelSize, bool pBold);
    std::vector<std::filesystem::path> Candidates(const std::string& pFontName);
    static void SetDirection(const Run& pRun);
    std::vector<Run> Runs(const std::string& pText, const std::vector<TTF_Font*>& pFonts) const;
    int Measure(const std::string& pText, const std::vector<TTF_Font*>& pFonts) const;
    // Lines of the text wrapped at pWidth; pBroke tells whether a word had to be cut.
    std::vector<std::string> Wrap(const std::string& pText, const std::vector<TTF_Font*>& pFonts, int pWidth, bool& pBroke) const;
    Laid Layout(const TextRequest& pRequest);
    TextImage Draw(const TextRequest& pRequest, const Laid& pLaid);

    SDL_Renderer* renderer;
    std::map<std::pair<std::string, bool>, TTF_Font*> openFiles;
    std::map<std::pair<std::string, bool>, std::vector<TTF_Font*>> fontSets;
    std::map<std::string, std::vector<std::filesystem::path>> candidates;
    std::map<TextRequest, Cached> cache;
    long frame = 0;
};
