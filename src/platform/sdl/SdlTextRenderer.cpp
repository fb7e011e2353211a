/*
 * Turns a text request into a texture. Render answers from the cache; on a miss Layout chooses a
 * size and breaks the lines, then Draw paints them on a surface and uploads it. Both measure and
 * draw through Runs, which cuts a line into pieces of one font and direction. The open fonts are
 * shared between sizes and carry size, direction and script as state, so Fonts must set the size
 * before anything is measured or drawn. EndFrame advances the frame count by which unused images
 * are dropped.
 */
#include "platform/sdl/SdlTextRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Log.h"
#include "engine/Strings.h"
#include "engine/platform/PlatformServices.h"
#include "platform/sdl/BidiLine.h"
#include "platform/sdl/SdlResources.h"

namespace fs = std::filesystem;

namespace {
// Frames a rendered text may go unused before it is dropped.
constexpr long kIdleFrames = 60;

// Tried after a font's own files, so that any script the system can show is shown.
constexpr std::array<const char*, 4> kFallbackFonts{
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/tlwg/Garuda.ttf",
};

constexpr SDL_Color kWhite{255, 255, 255, 255};

// Keeps the source bytes beside the value, so that lines and runs are put together again without
// encoding.
struct CodePoint {
    Uint32 value;
    std::string bytes;
};

// Decodes UTF-8; a damaged sequence becomes U+FFFD instead of failing the label.
std::vector<CodePoint> Decode(const std::string& pText) {
    std::vector<CodePoint> out;
    for (std::size_t i = 0; i < pText.size();) {
        const auto lead = static_cast<unsigned char>(pText[i]);
        // The lead byte's high bits give the length, 0 for a byte that cannot start a character.
        // For C3 A9 the length is 2 and the value starts as 3; the next byte makes it (3 << 6) |
        // 0x29 = 0xE9.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text is invalid, which also keeps the loop below
        // from reading past it.
        bool valid = length > 0 && i + length <= pText.size();
        Uint32 value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(pText[i + k]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back({0xFFFD, "\xEF\xBF\xBD"});
            // Only one byte is skipped, so a good character right after the damage survives: E2 82
            // 41 gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back({value, pText.substr(i, length)});
        i += length;
    }
    return out;
}

// The ISO 15924 tag of the first character of a script that needs its own shaping;
// "Zzzz" (unknown) leaves HarfBuzz's default shaping.
const char* ScriptOf(const std::string& pText) {
    // Characters outside these ranges, such as digits or Latin letters, are passed over, so they
    // don't hide the script of what follows.
    for (const CodePoint& point : Decode(pText)) {
        const Uint32 c = point.value;
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
            (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) {
            return "Arab";
        }
        if (c >= 0x0590 && c <= 0x05FF) return "Hebr";
        if (c >= 0x0E00 && c <= 0x0E7F) return "Thai";
    }
    return "Zzzz";
}

}  // namespace

SdlTextRenderer::SdlTextRenderer(SDL_Renderer* pRenderer) : renderer(pRenderer) {
    if (TTF_Init() != 0) Log::Error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
}

SdlTextRenderer::~SdlTextRenderer() {
    // The textures belong to the renderer, which must therefore still exist here. Fonts are closed
    // through openFiles alone, since fontSets holds the same pointers, and before TTF_Quit.
    for (auto& [key, cached] : cache) SDL_DestroyTexture(cached.image.texture);
    for (auto& [key, font] : openFiles) TTF_CloseFont(font);
    TTF_Quit();
}

std::vector<fs::path> SdlTextRenderer::Candidates(const std::string& pFontName) {
    // The list is kept for the object's life, so the resources must be installed before a font
    // name is first asked for.
    const auto found = candidates.find(pFontName);
    if (found != candidates.end()) return found->second;
    std::vector<fs::path> files;
    if (PlatformServices::IsInstalled() && PlatformServices::Current().resources) {
        IResources& resources = *PlatformServices::Current().resources;
        // SdlResources can name several files in order of preference; other resources offer one at
        // most.
        if (auto* packaged = dynamic_cast<SdlResources*>(&resources)) {
            files = packaged->FontCandidates(pFontName);
        } else if (auto path = resources.FontPath(pFontName)) {
            files.push_back(*path);
        }
    }
    if (files.empty()) Log::Warning("Text: no font file for \"" + pFontName + "\", using the system's fallback fonts");
    for (const char* fallback : kFallbackFonts) {
        std::error_code error;
        // A fallback the font already lists keeps its earlier place and is not added twice.
        const bool listed = std::find(files.begin(), files.end(), fs::path(fallback)) != files.end();
        if (!listed && fs::is_regular_file(fallback, error)) files.emplace_back(fallback);
    }
    candidates[pFontName] = files;
    return files;
}

const std::vector<TTF_Font*>& SdlTextRenderer::Fonts(const std::string& pFontName, int pPixelSize, bool pBold) {
    // The size is not in the key: a call with another size resizes the very fonts an earlier
    // caller got. The returned reference itself stays valid, as a map's elements don't move when
    // others are added.
    const auto key = std::make_pair(pFontName, pBold);
    auto found = fontSets.find(key);
    if (found == fontSets.end()) {
        std::vector<TTF_Font*> fonts;
        for (const fs::path& file : Candidates(pFontName)) {
            if (TTF_Font* font = Open(file, pPixelSize, pBold)) fonts.push_back(font);
        }
        found = fontSets.emplace(key, std::move(fonts)).first;
    }
    // One open file per font whatever the size: sizes change only on a cache miss.
    for (TTF_Font* font : found->second) {
        if (TTF_SetFontSize(font, pPixelSize) != 0) Log::Error(std::string("Text: cannot size a font: ") + TTF_GetError());
    }
    return found->second;
}

TTF_Font* SdlTextRenderer::Open(const fs::path& pFile, int pPixelSize, bool pBold) {
    // Bold is a style set on the open font, so regular and bold text need separate handles of the
    // same file.
    const auto key = std::make_pair(pFile.string(), pBold);
    if (const auto found = openFiles.find(key); found != openFiles.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(pFile.c_str(), pPixelSize);
    if (!font) {
        Log::Error("Text: cannot open font " + pFile.string() + ": " + TTF_GetError());
        return nullptr;
    }
    if (pBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    openFiles[key] = font;
    return font;
}

std::vector<SdlTextRenderer::Run> SdlTextRenderer::Runs(const std::string& pText, const std::vector<TTF_Font*>& pFonts) const {
    std::vector<Run> runs;
    // Right-to-left text (an Arabic name) first gets its direction, then its fonts.
    for (const BidiLine::Segment& segment : BidiLine::VisualSegments(pText)) {
        std::vector<Run> pieces;
        for (const CodePoint& point : Decode(segment.text)) {
            TTF_Font* chosen = nullptr;
            // Spaces stay in the run they are in, so a line is not cut into many runs.
            if (point.value == ' ' && !pieces.empty()) chosen = pieces.back().font;
            for (std::size_t i = 0; !chosen && i < pFonts.size(); ++i) {
                if (TTF_GlyphIsProvided32(pFonts[i], point.value)) chosen = pFonts[i];
            }
            // No font has the glyph, so the first one draws its substitute. The list must not be
            // empty here; Layout and Draw return before this when it is.
            if (!chosen) chosen = pFonts.front();
            // A change of font starts a new piece. If the first font lacks Thai, a Latin word, a
            // space and a Thai word become two pieces, the space staying with the Latin.
            if (pieces.empty() || pieces.back().font != chosen) pieces.push_back({chosen, "", segment.rightToLeft});
            pieces.back().text += point.bytes;
        }
        // Read right to left, the first piece is drawn rightmost.
        if (segment.rightToLeft) std::reverse(pieces.begin(), pieces.end());
        runs.insert(runs.end(), pieces.begin(), pieces.end());
    }
    return runs;
}

void SdlTextRenderer::SetDirection(const Run& pRun) {
    // Direction and script stay on the shared font after a run, so both are set again before each
    // measuring and each rendering.
    TTF_SetFontDirection(pRun.font, pRun.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    // HarfBuzz joins Arabic letters and orders Thai marks only when told the script.
    TTF_SetFontScriptName(pRun.font, ScriptOf(pRun.text));
}

int SdlTextRenderer::Measure(const std::string& pText, const std::vector<TTF_Font*>& pFonts) const {
    int total = 0;
    for (const Run& run : Runs(pText, pFonts)) {
        int width = 0, height = 0;
        SetDirection(run);
        // A run that cannot be measured adds no width.
        if (TTF_SizeUTF8(run.font, run.text.c_str(), &width, &height) == 0) total += width;
    }
    return total;
}

// Fills each line greedily, measuring the whole joined line each time because shaping and font
// runs can change its width. With a width of 100, if "one two" measures 70 and "one two three"
// 120, the lines are "one two" and "three".
std::vector<std::string> SdlTextRenderer::Wrap(const std::string& pText, const std::vector<TTF_Font*>& pFonts, int pWidth, bool& pBroke) const {
    std::vector<std::string> lines;
    for (const std::string_view paragraph : Strings::Split(pText, '\n')) {
        // Without a width only line breaks in the text divide it.
        if (pWidth <= 0) {
            lines.emplace_back(paragraph);
            continue;
        }
        std::string line;
        for (const std::string_view part : Strings::Split(paragraph, ' ')) {
            const std::string word(part);
            const std::string joined = line.empty() ? word : line + " " + word;
            if (Measure(joined, pFonts) <= pWidth) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line.clear();
            // A word wider than the rectangle is cut between characters.
            for (const CodePoint& point : Decode(word)) {
                // The check for an empty line puts at least one character on each, even one wider
                // than the rectangle.
                if (!line.empty() && Measure(line + point.bytes, pFonts) > pWidth) {
                    lines.push_back(line);
                    line.clear();
                    pBroke = true;
                }
                line += point.bytes;
            }
        }
        // Added even when empty, so that an empty paragraph keeps its height.
        lines.push_back(line);
    }
    return lines;
}

SdlTextRenderer::Laid SdlTextRenderer::Layout(const TextRequest& pRequest) {
    // Lays the text out at one size and reports whether it fits. Without fonts the result has no
    // lines and pFits keeps its value.
    auto attempt = [&](int pSize, bool& pFits) {
        Laid laid;
        laid.pixelSize = pSize;
        const auto& fonts = Fonts(pRequest.fontName, pSize, pRequest.bold);
        if (fonts.empty()) return laid;
        bool broke = false;
        laid.lines = Wrap(pRequest.text, fonts, pRequest.width, broke);
        laid.lineHeight = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(fonts.front()) * pRequest.lineSpacing)));
        // The last line counts with the font's full height instead of a line step: three lines
        // with a step of 20 and a height of 18 take 2 * 20 + 18 = 58.
        const int height = laid.lineHeight * static_cast<int>(laid.lines.size() - 1) + TTF_FontHeight(fonts.front());
        // A cut word counts as not fitting, so best fit shrinks the text before it splits words. A
        // height of 0 or less sets no limit.
        pFits = !broke && (pRequest.height <= 0 || height <= pRequest.height);
        return laid;
    };
    bool fits = false;
    const int low = std::max(1, std::min(pRequest.minPixelSize, pRequest.pixelSize));
    // No room to shrink: the wanted size is used whether it fits or not.
    if (low >= pRequest.pixelSize) return attempt(std::max(1, pRequest.pixelSize), fits);
    // Best fit: the largest size that fits, the smallest when none does.
    Laid best = attempt(low, fits);
    // A binary search, which relies on smaller sizes fitting whenever a larger one does. From 10
    // to 20 with 14 the largest that fits, it tries 10, then 15 (no), 12, 13 and 14 (yes).
    int lo = low + 1, hi = pRequest.pixelSize;
    while (lo <= hi) {
        const int middle = (lo + hi) / 2;
        Laid laid = attempt(middle, fits);
        if (fits) {
            best = std::move(laid);
            lo = middle + 1;
        } else {
            hi = middle - 1;
        }
    }
    return best;
}

TextImage SdlTextRenderer::Draw(const TextRequest& pRequest, const Laid& pLaid) {
    // The fonts must be sized again: the search's last attempt may have been a larger size that
    // failed, not the one it chose.
    const auto& fonts = Fonts(pRequest.fontName, pLaid.pixelSize, pRequest.bold);
    if (fonts.empty()) return {};
    std::vector<int> widths;
    int widest = 0;
    for (const std::string& line : pLaid.lines) widest = std::max(widest, widths.emplace_back(Measure(line, fonts)));
    // At least the requested width, so that alignment has its full rectangle, but wider when a
    // line sticks out, so that nothing is clipped.
    const int width = std::max(1, pRequest.width > 0 ? std::max(pRequest.width, widest) : widest);
    const int height = std::max(1, pLaid.lineHeight * static_cast<int>(pLaid.lines.size() - 1) + TTF_FontHeight(fonts.front()));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) return {};
    // Transparent white: blending white glyphs onto it leaves no dark fringes.
    SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 255, 255, 255, 0));
    const int baseline = TTF_FontAscent(fonts.front());
    for (std::size_t i = 0; i < pLaid.lines.size(); ++i) {
        // In a width of 200 a line of 120 starts at 0, 40 or 80.
        int x = pRequest.horizontalAlignment == 0 ? 0 : pRequest.horizontalAlignment == 1 ? (width - widths[i]) / 2 : width - widths[i];
        const int top = static_cast<int>(i) * pLaid.lineHeight;
        for (const Run& run : Runs(pLaid.lines[i], fonts)) {
            SetDirection(run);
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), kWhite);
            if (!glyphs) continue;
            // Runs of different fonts share the first font's baseline: with ascents of 20 and 16,
            // the second run is placed 4 pixels lower.
            SDL_Rect at{x, top + baseline - TTF_FontAscent(run.font), glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, target, &at);
            int advance = glyphs->w, ignored = 0;
            // Advances by the same measure as Measure, so the runs end where the alignment
            // expected.
            TTF_SizeUTF8(run.font, run.text.c_str(), &advance, &ignored);
            x += advance;
            SDL_FreeSurface(glyphs);
        }
    }
    TextImage image{SDL_CreateTextureFromSurface(renderer, target), width, height};
    SDL_FreeSurface(target);
    if (image.texture) {
        SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(image.texture, SDL_ScaleModeLinear);
    }
    return image;
}

TextImage SdlTextRenderer::Render(const TextRequest& pRequest) {
    if (pRequest.text.empty()) return {};
    auto found = cache.find(pRequest);
    // A failed drawing is cached too, as an image without a texture, and isn't tried again until
    // it ages out.
    if (found == cache.end()) found = cache.emplace(pRequest, Cached{Draw(pRequest, Layout(pRequest)), 0}).first;
    found->second.lastUsed = frame;
    // The cache keeps ownership of the texture. Callers ask again each frame, which also renews
    // its last use, instead of holding on to it.
    return found->second.image;
}

void SdlTextRenderer::EndFrame() {
    ++frame;
    for (auto it = cache.begin(); it != cache.end();) {
        // A text last rendered in frame 10 is dropped when the count reaches 71, as 61 is the
        // first difference above the limit.
        if (frame - it->second.lastUsed > kIdleFrames) {
            SDL_DestroyTexture(it->second.image.texture);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}
