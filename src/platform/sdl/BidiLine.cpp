/*
 * Turns a line of logical UTF-8 text into segments in screen order. Resolve decodes the line and
 * has FriBiDi give each character an embedding level, where odd levels read right to left.
 * VisualSegments groups equal levels into runs, reorders whole runs and encodes them back to
 * UTF-8. Characters inside a run are not reversed.
 */
#include "platform/sdl/BidiLine.h"

#include <fribidi.h>

#include <algorithm>

namespace {
struct Levels {
    std::vector<FriBidiChar> characters;
    std::vector<FriBidiLevel> levels;
    // Starts neutral, so FriBiDi takes the base direction from the text and writes the result back
    // here.
    FriBidiParType direction = FRIBIDI_PAR_ON;
};

Levels Resolve(const std::string& pUtf8Line) {
    Levels out;
    // A code point takes at least one byte, so the byte count is room enough; the true length is
    // set after decoding.
    out.characters.resize(pUtf8Line.size() + 1);
    const FriBidiStrIndex length =
        fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, pUtf8Line.data(), static_cast<FriBidiStrIndex>(pUtf8Line.size()), out.characters.data());
    out.characters.resize(static_cast<std::size_t>(std::max(0, length)));
    std::vector<FriBidiCharType> types(out.characters.size());
    std::vector<FriBidiBracketType> brackets(out.characters.size());
    out.levels.assign(out.characters.size(), 0);
    if (out.characters.empty()) return out;
    fribidi_get_bidi_types(out.characters.data(), length, types.data());
    fribidi_get_bracket_types(out.characters.data(), length, types.data(), brackets.data());
    // On failure every level stays 0: the line is drawn left to right as before.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &out.direction, out.levels.data()) == 0) {
        std::fill(out.levels.begin(), out.levels.end(), 0);
    }
    return out;
}

std::string ToUtf8(const FriBidiChar* pCharacters, FriBidiStrIndex pLength) {
    // UTF-8 needs at most four bytes a character, plus one for the terminator: 3 characters
    // reserve 13 bytes.
    std::string text(static_cast<std::size_t>(pLength) * 4 + 1, '\0');
    const FriBidiStrIndex bytes = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, pCharacters, pLength, text.data());
    text.resize(static_cast<std::size_t>(std::max(0, bytes)));
    return text;
}

struct LevelRun {
    std::size_t start;
    std::size_t length;
    FriBidiLevel level;
};
}  // namespace

std::vector<BidiLine::Segment> BidiLine::VisualSegments(const std::string& pUtf8Line) {
    const Levels resolved = Resolve(pUtf8Line);
    std::vector<LevelRun> runs;
    for (std::size_t i = 0; i < resolved.levels.size(); ++i) {
        if (runs.empty() || runs.back().level != resolved.levels[i]) runs.push_back({i, 0, resolved.levels[i]});
        ++runs.back().length;
    }
    // Rule L2: from the highest level down to the lowest odd one, reverse every sequence at that level or above.
    FriBidiLevel highest = 0, lowestOdd = 255;
    for (const LevelRun& run : runs) {
        highest = std::max(highest, run.level);
        if (run.level % 2 == 1) lowestOdd = std::min(lowestOdd, run.level);
    }
    // Runs A to E with levels 0 1 2 1 0: level 2 reverses C alone, level 1 reverses B C D, giving
    // A D C B E. Without an odd level lowestOdd stays 255 and nothing moves.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < runs.size() && runs[end].level >= level) ++end;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    std::vector<Segment> segments;
    for (const LevelRun& run : runs) {
        segments.push_back({ToUtf8(resolved.characters.data() + run.start, static_cast<FriBidiStrIndex>(run.length)), run.level % 2 == 1});
    }
    // An empty line still gives one segment, so callers get at least one.
    if (segments.empty()) segments.push_back({pUtf8Line, false});
    return segments;
}

bool BidiLine::IsRightToLeft(const std::string& pUtf8Line) { return FRIBIDI_IS_RTL(Resolve(pUtf8Line).direction); }
