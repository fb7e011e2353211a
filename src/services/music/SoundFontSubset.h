#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>

struct SoundBank;

// A General MIDI soundfont (SF2) cut down to the presets a sound bank plays,
// with only the instruments and samples they reach: the browser downloads
// the music's few instruments, not the whole set.
class SoundFontSubset {
public:
    // (bank, program) pairs; drum channels ask for bank 128 as well.
    using Presets = std::set<std::pair<int, int>>;

    // The presets pBank's tracks, piano and cues play.
    static Presets PresetsOf(const SoundBank& pBank);
    // The SF2 bytes of pFont keeping only pKeep; none (with pError) when pFont
    // is not a soundfont this reader understands.
    static std::optional<std::string> Cut(const std::string& pFont, const Presets& pKeep, std::string& pError);
};
