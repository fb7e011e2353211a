#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

struct SoundBank;

// A General MIDI soundfont (SF2) cut down to the presets a sound bank plays
// and, inside them, to the zones of the keys it plays, with only the
// instruments and samples those reach: the browser downloads the music's few
// notes, not the whole set. Every key kept sounds as in the whole font.
class SoundFontSubset {
public:
    // (bank, program) pairs and the keys played on each.
    using Presets = std::map<std::pair<int, int>, std::set<int>>;

    // The presets pBank's tracks, piano and cues play, with their keys.
    static Presets PresetsOf(const SoundBank& pBank);
    // The SF2 bytes of pFont keeping only pKeep's keys; a preset the font
    // lacks keeps the ones the synthesizer falls back to (bank 0, bank 128).
    // None (with pError) when pFont is not a soundfont this reader understands.
    static std::optional<std::string> Cut(const std::string& pFont, const Presets& pKeep, std::string& pError);
};
