/*
 * Reads a bank's text line by line, strips comments, and lets the first word of each line choose
 * how the rest is read. A wrong header rejects the whole text, while a bad statement after it is
 * logged and skipped, so a bank can come back with parts left out. Statements take effect in the
 * order they stand: notes go to the latest track, and bars, chords, harmony and drum names count
 * as read so far. Matching events to cues, sorting notes and checking channels wait until the last
 * line is in.
 */
#include "services/music/SoundBankReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/Log.h"

namespace {

// A statement that cannot be read; caught per line.
struct BankError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Any run of blanks separates words, so no word is empty and a blank text gives an empty list.
std::vector<std::string> Words(const std::string& pText) {
    std::istringstream in(pText);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// A comment starts with a word beginning with "#"; a "#" inside a word is a sharp (F#3).
std::string WithoutComment(const std::string& pLine) {
    for (std::size_t at = pLine.find('#'); at != std::string::npos; at = pLine.find('#', at + 1)) {
        // In "F#3 # bass" the first sign follows a letter and stays; the second follows a blank,
        // and the line is cut there.
        if (at == 0 || std::isspace(static_cast<unsigned char>(pLine[at - 1]))) return pLine.substr(0, at);
    }
    return pLine;
}

// The blanks Words() splits at, so that a trimmed line begins with its first word.
constexpr const char* kBlanks = " \t\r\n\v\f";

std::string Trim(const std::string& pText) {
    const auto first = pText.find_first_not_of(kBlanks);
    // A line of blanks only has no first character to cut from, so it becomes empty.
    if (first == std::string::npos) return {};
    const auto last = pText.find_last_not_of(kBlanks);
    return pText.substr(first, last - first + 1);
}

// Takes a capital letter with an optional "#" or "b"; anything else is an error, not a missing
// value.
int PitchClass(const std::string& pName) {
    static const std::map<char, int> natural{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (pName.empty() || pName.size() > 2 || !natural.count(pName[0])) throw BankError("not a pitch class: " + pName);
    int pc = natural.at(pName[0]);
    if (pName.size() == 2) {
        if (pName[1] == '#') ++pc;
        else if (pName[1] == 'b') --pc;
        else throw BankError("not a pitch class: " + pName);
    }
    // Wraps at both ends: Cb is -1 and becomes 11, B# is 12 and becomes 0.
    return (pc + 12) % 12;
}

// "C4" is 60, "Bb2" 46, "F#3" 54.
std::optional<int> NoteKey(const std::string& pName) {
    // Two kinds of failure: no value means the text does not have the form of a note, so
    // ReadPitch() can try it as a drum or a degree. A BankError means it has that form but a wrong
    // letter or range, and ends the statement.
    if (pName.size() < 2 || !std::isupper(static_cast<unsigned char>(pName[0]))) return std::nullopt;
    // An accidental pushes the octave one place on; with nothing after it, as in "Bb", this is no
    // note.
    std::size_t octaveAt = (pName[1] == '#' || pName[1] == 'b') ? 2 : 1;
    if (octaveAt >= pName.size()) return std::nullopt;
    int octave = 0;
    try {
        std::size_t used = 0;
        octave = std::stoi(pName.substr(octaveAt), &used);
        // The octave must reach the end of the text, so "C4x" is no note.
        if (octaveAt + used != pName.size()) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Octave 4 starts at 60, so the lowest key is C-1 at 0 and the highest G9 at 127.
    const int key = 12 * (octave + 1) + PitchClass(pName.substr(0, octaveAt));
    if (key < 0 || key > 127) throw BankError("note out of range: " + pName);
    return key;
}

int Integer(const std::string& pText, int pLow, int pHigh, const std::string& pWhat) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(pText, &used);
        // The whole text must be the number: "4x" is refused although stoi reads the 4. Unreadable
        // text, leftovers and values out of range all end in the one message below.
        if (used == pText.size() && value >= pLow && value <= pHigh) return value;
    } catch (const std::exception&) {
    }
    throw BankError(pWhat + " must be a whole number from " + std::to_string(pLow) + " to " + std::to_string(pHigh) +
                    ": " + pText);
}

}  // namespace

// Gives no bank only if the header is wrong or absent. Errors in later statements are logged, and
// the bank is returned with what could be read.
std::optional<SoundBank> SoundBankReader::Read(const std::string& pText, const std::string& pName) {
    SoundBank bank;
    bank.name = pName;
    SoundBankReader reader(bank);
    std::istringstream in(pText);
    std::string line;
    while (std::getline(in, line)) {
        ++reader.lineNumber;
        if (!reader.ReadLine(line)) return std::nullopt;
    }
    // Reached without a header when the text holds nothing but blank lines and comments.
    if (!reader.headerSeen) {
        reader.Fail("empty: no \"tessary-bank 1\" line");
        return std::nullopt;
    }
    reader.Finish();
    return bank;
}

std::optional<SoundBank> SoundBankReader::ReadFile(const std::filesystem::path& pPath) {
    // Binary mode keeps the carriage returns of Windows line ends; Trim() drops them later.
    std::ifstream in(pPath, std::ios::binary);
    if (!in) {
        Log::Error("Music: cannot open sound bank " + pPath.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Read(text.str(), pPath.filename().string());
}

// Only logs; whether reading goes on is up to the caller. A line number of 0 leaves the line out
// of the message.
void SoundBankReader::Fail(const std::string& pMessage) {
    const std::string where = lineNumber > 0 ? " line " + std::to_string(lineNumber) : "";
    Log::Error("Music: sound bank " + bank.name + where + ": " + pMessage);
}

bool SoundBankReader::ReadLine(const std::string& pLine) {
    const std::string text = Trim(WithoutComment(pLine));
    // Blank and comment lines are allowed before the header too.
    if (text.empty()) return true;
    const auto words = Words(text);
    if (!headerSeen) {
        // Another file under the bank's name: read none of it.
        if (words[0] != "tessary-bank" || words.size() != 2 || words[1] != "1") {
            Fail("not a sound bank: it must begin with \"tessary-bank 1\"");
            return false;
        }
        headerSeen = true;
        return true;
    }
    try {
        // The text is trimmed, so cutting off the length of the first word leaves the rest. "play"
        // and "cue" need that rest uncut, because they split it at a colon before splitting words.
        ReadStatement(words[0], words, Trim(text.substr(words[0].size())));
    } catch (const BankError& error) {
        Fail(error.what());
    }
    return true;
}

void SoundBankReader::ReadStatement(const std::string& pKeyword, const std::vector<std::string>& pWords,
                                    const std::string& pRest) {
    // Checks the word count only when a keyword asks for its value, so statements with more words
    // are not affected.
    const auto single = [&]() -> const std::string& {
        if (pWords.size() != 2) throw BankError(pKeyword + " takes one value");
        return pWords[1];
    };
    // Number() reads from options, so the single value is wrapped as one entry under the key it
    // looks for; the default is then never used.
    if (pKeyword == "tempo") bank.tempo = Number({{"tempo", single()}}, "tempo", 100, 30, 300);
    else if (pKeyword == "metre") ReadMetre(pWords);
    else if (pKeyword == "bars") bank.bars = Integer(single(), 1, 256, "bars");
    else if (pKeyword == "gain") bank.gain = static_cast<float>(Number({{"gain", single()}}, "gain", 0.6, 0, 2));
    else if (pKeyword == "seed") bank.seed = static_cast<unsigned>(Integer(single(), 0, 1 << 30, "seed"));
    else if (pKeyword == "fade") ReadFade(ReadOptions(pWords, 1));
    else if (pKeyword == "reverb") ReadReverb(ReadOptions(pWords, 1));
    else if (pKeyword == "join") {
        const std::string& unit = single();
        if (unit != "beat" && unit != "bar") throw BankError("join takes beat or bar");
        bank.layerJoin = unit == "bar" ? SoundBank::Join::Bar : SoundBank::Join::Beat;
    } else if (pKeyword == "chord") ReadChord(pWords);
    else if (pKeyword == "harmony") ReadHarmony(pWords);
    else if (pKeyword == "drum") {
        if (pWords.size() != 3) throw BankError("drum takes a name and a key");
        // Naming a drum again replaces its key for the lines that follow; notes already read keep
        // theirs.
        drums[pWords[1]] = Integer(pWords[2], 0, 127, "a percussion key");
    } else if (pKeyword == "track") ReadTrack(pWords);
    else if (pKeyword == "play") ReadPlay(pRest);
    else if (pKeyword == "piano") ReadPiano(ReadOptions(pWords, 1));
    else if (pKeyword == "cue") ReadCue(pRest);
    else if (pKeyword == "event") ReadEvent(pWords);
    else throw BankError("unknown statement \"" + pKeyword + "\"");
}

SoundBankReader::Options SoundBankReader::ReadOptions(const std::vector<std::string>& pWords, std::size_t pFrom) {
    Options options;
    for (std::size_t i = pFrom; i < pWords.size(); ++i) {
        // Splits at the first "=", so a value may contain another or be empty, but a key may not
        // be empty. A key given twice keeps its last value.
        const auto equals = pWords[i].find('=');
        if (equals == std::string::npos || equals == 0) throw BankError("expected key=value: " + pWords[i]);
        options[pWords[i].substr(0, equals)] = pWords[i].substr(equals + 1);
    }
    return options;
}

// A missing key gives the default without a range check; a key that is there must be a number in
// range, or the statement fails.
double SoundBankReader::Number(const Options& pOptions, const std::string& pKey, double pDefault, double pLow,
                               double pHigh) {
    const auto found = pOptions.find(pKey);
    if (found == pOptions.end()) return pDefault;
    try {
        std::size_t used = 0;
        const double value = std::stod(found->second, &used);
        // stod also reads words such as "inf" and "nan", hence the test for a finite value.
        if (used == found->second.size() && std::isfinite(value) && value >= pLow && value <= pHigh) return value;
    } catch (const std::exception&) {
    }
    std::ostringstream message;
    message << pKey << " must be a number from " << pLow << " to " << pHigh << ": " << found->second;
    throw BankError(message.str());
}

void SoundBankReader::ReadMetre(const std::vector<std::string>& pWords) {
    const auto slash = pWords.size() == 2 ? pWords[1].find('/') : std::string::npos;
    if (slash == std::string::npos) throw BankError("metre takes beats/unit, such as 4/4");
    bank.beatsPerBar = Integer(pWords[1].substr(0, slash), 1, 16, "beats a bar");
    // The note value is checked but not kept: a beat is 480 ticks whatever it says. So 6/8 is a
    // bar of six beats, 2880 ticks, and the tempo counts those beats.
    Integer(pWords[1].substr(slash + 1), 1, 32, "the beat's note value");
}

void SoundBankReader::ReadFade(const Options& pOptions) {
    // The present values serve as defaults, so a second fade line changes only what it names.
    // ReadReverb() works the same way.
    bank.startFade = static_cast<float>(Number(pOptions, "start", bank.startFade, 0, 10));
    bank.stopFade = static_cast<float>(Number(pOptions, "stop", bank.stopFade, 0, 10));
    bank.layerFade = static_cast<float>(Number(pOptions, "layer", bank.layerFade, 0, 10));
}

void SoundBankReader::ReadReverb(const Options& pOptions) {
    bank.reverb.room = Number(pOptions, "room", bank.reverb.room, 0, 1);
    bank.reverb.damping = Number(pOptions, "damping", bank.reverb.damping, 0, 1);
    bank.reverb.width = Number(pOptions, "width", bank.reverb.width, 0, 100);
    bank.reverb.level = Number(pOptions, "level", bank.reverb.level, 0, 1);
}

void SoundBankReader::ReadChord(const std::vector<std::string>& pWords) {
    // The "=" must stand as a word of its own, as in "chord Am = A C E", and at least one tone
    // must follow, so no chord is ever empty.
    if (pWords.size() < 4 || pWords[2] != "=") throw BankError("chord takes a name, \"=\" and its pitch classes");
    std::vector<int> tones;
    for (std::size_t i = 3; i < pWords.size(); ++i) tones.push_back(PitchClass(pWords[i]));
    // The order is kept, as degrees count from the first tone.
    chords[pWords[1]] = tones;
}

void SoundBankReader::ReadHarmony(const std::vector<std::string>& pWords) {
    if (pWords.size() < 2) throw BankError("harmony takes the names of chords");
    std::vector<std::vector<int>> harmony;
    for (std::size_t i = 1; i < pWords.size(); ++i) {
        const auto found = chords.find(pWords[i]);
        if (found == chords.end()) throw BankError("unknown chord \"" + pWords[i] + "\"");
        // Copies the tones, so redefining the chord later does not change this harmony.
        harmony.push_back(found->second);
    }
    // Uses the metre and bars read so far. Eight bars of 4/4 are 15360 ticks: four chords get 3840
    // each, while seven would leave 2 over and are refused.
    if (bank.LoopTicks() % static_cast<int>(harmony.size()) != 0) {
        throw BankError("the loop cannot be shared equally by " + std::to_string(harmony.size()) + " chords");
    }
    bank.lstHarmony = harmony;
}

void SoundBankReader::ReadSound(const Options& pOptions, SoundBank::Sound& pSound) {
    // Both must be named, so the zeros passed as their defaults below never apply; the bank does
    // fall back to 0.
    if (!pOptions.count("channel") || !pOptions.count("program")) throw BankError("channel= and program= are needed");
    // The casts here drop a fraction: 64.9 becomes 64.
    pSound.channel = static_cast<int>(Number(pOptions, "channel", 0, 0, 15));
    pSound.program = static_cast<int>(Number(pOptions, "program", 0, 0, 127));
    pSound.bank = static_cast<int>(Number(pOptions, "bank", 0, 0, 128));
    pSound.volume = static_cast<int>(Number(pOptions, "volume", pSound.volume, 0, 127));
    pSound.pan = static_cast<int>(Number(pOptions, "pan", pSound.pan, 0, 127));
    pSound.reverb = static_cast<int>(Number(pOptions, "reverb", pSound.reverb, 0, 127));
    pSound.chorus = static_cast<int>(Number(pOptions, "chorus", pSound.chorus, 0, 127));
}

void SoundBankReader::ReadTrack(const std::vector<std::string>& pWords) {
    if (pWords.size() < 2) throw BankError("track takes a name and its settings");
    const Options options = ReadOptions(pWords, 2);
    SoundBank::Track track;
    track.name = pWords[1];
    const auto part = options.find("part");
    if (part == options.end()) throw BankError("part= is needed (base or 1 to 5)");
    // The base music goes by its word only; a part of "0" is refused.
    track.part = part->second == "base" ? 0 : Integer(part->second, 1, SoundBank::layerCount, "part");
    ReadSound(options, track.sound);
    TrackLayout layout;
    layout.steps = static_cast<int>(Number(options, "steps", 8, 1, 64));
    layout.octave = static_cast<int>(Number(options, "octave", 4, 0, 8));
    layout.velocity = static_cast<int>(Number(options, "velocity", 80, 1, 127));
    // A 4/4 bar has 1920 ticks: 64 steps of 30 fit, 7 steps do not.
    if (bank.BarTicks() % layout.steps != 0) throw BankError("steps must share a bar equally");
    // The sequencer has a cursor for this many tracks and plays none beyond them.
    if (bank.lstTracks.size() == SoundBank::maxTracks) throw BankError("too many tracks");
    bank.lstTracks.push_back(track);
    // The layouts run parallel to the bank's tracks. Both lists grow together, after the last
    // check that can throw, because ReadPlay() pairs their last entries.
    lstTrackLayouts.push_back(layout);
}

// Bars count from 1, and "1-3,7" gives 1, 2, 3, 7. A bar named twice is listed twice, and its
// notes are then added twice.
std::vector<int> SoundBankReader::ReadBarList(const std::string& pText) {
    std::vector<int> bars;
    const std::string text = Trim(pText);
    if (text == "*") {
        for (int bar = 1; bar <= bank.bars; ++bar) bars.push_back(bar);
        return bars;
    }
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto dash = item.find('-');
        // Without a dash the position is npos, and the cut takes the whole item.
        const int first = Integer(Trim(item.substr(0, dash)), 1, bank.bars, "a bar");
        // The first bar is the lower limit for the last, so "3-1" is refused.
        const int last = dash == std::string::npos ? first : Integer(Trim(item.substr(dash + 1)), first, bank.bars, "a bar");
        for (int bar = first; bar <= last; ++bar) bars.push_back(bar);
    }
    if (bars.empty()) throw BankError("no bars named");
    return bars;
}

// Tries a note name, then a drum, then a degree of the chord at the tick. A drum name that is also
// a note, such as "C4", therefore never gets its turn.
int SoundBankReader::ReadPitch(const std::string& pPitch, long pTick, int pOctave) {
    if (const auto key = NoteKey(pPitch)) return *key;
    if (const auto drum = drums.find(pPitch); drum != drums.end()) return drum->second;
    if (pPitch.empty() || !std::isdigit(static_cast<unsigned char>(pPitch[0]))) {
        throw BankError("not a pitch: \"" + pPitch + "\"");
    }
    // Cues pass -1 as their tick, having no place in the loop and so no chord.
    if (pTick < 0) throw BankError("a cue has no chord for the degree \"" + pPitch + "\"");
    if (bank.lstHarmony.empty()) throw BankError("a degree needs the harmony first: \"" + pPitch + "\"");
    const int degree = pPitch[0] - '0';
    int shift = 0;
    for (std::size_t i = 1; i < pPitch.size(); ++i) {
        // Each "'" raises by an octave and each "," lowers by one. Any other character is refused,
        // a second digit too, so degrees end at 9.
        if (pPitch[i] == '\'') shift += 12;
        else if (pPitch[i] == ',') shift -= 12;
        else throw BankError("not a pitch: \"" + pPitch + "\"");
    }
    if (degree < 1) throw BankError("degrees count from 1: \"" + pPitch + "\"");
    const auto& tones = bank.HarmonyAt(pTick);
    // Tones rise from the chord's lowest; each wraps above the one before.
    std::vector<int> rising{tones[0]};
    // A minor as 9, 0, 4 becomes 9, 12, 16.
    for (std::size_t i = 1; i < tones.size(); ++i) {
        int tone = tones[i];
        while (tone <= rising.back()) tone += 12;
        rising.push_back(tone);
    }
    const int index = degree - 1;
    const int count = static_cast<int>(rising.size());
    // Degrees past the chord's last tone start again an octave up. With A minor in octave 4, "1"
    // is 60 + 9 = 69, "2," is 60 + 12 - 12 = 60, and "4" is 60 + 9 + 12 = 81.
    const int key = 12 * (pOctave + 1) + rising[index % count] + 12 * (index / count) + shift;
    if (key < 0 || key > 127) throw BankError("degree out of range: " + pPitch);
    return key;
}

// "C4+E4" gives two keys that share the tick. Nothing between two plus signs makes an empty pitch,
// which ReadPitch() refuses.
std::vector<int> SoundBankReader::ReadPitches(const std::string& pToken, long pTick, int pOctave) {
    std::vector<int> keys;
    std::istringstream in(pToken);
    std::string pitch;
    while (std::getline(in, pitch, '+')) keys.push_back(ReadPitch(pitch, pTick, pOctave));
    return keys;
}

namespace {

// A token split into its pitches and its velocity (0: the default).
std::pair<std::string, int> SplitVelocity(const std::string& pToken) {
    const auto colon = pToken.find(':');
    // 0 can stand for the default because a written velocity is at least 1.
    if (colon == std::string::npos) return {pToken, 0};
    return {pToken.substr(0, colon), Integer(pToken.substr(colon + 1), 1, 127, "velocity")};
}

}  // namespace

void SoundBankReader::ReadPlay(const std::string& pRest) {
    if (bank.lstTracks.empty()) throw BankError("play needs a track before it");
    // The first colon ends the bars; those after it belong to the velocities of the steps.
    const auto colon = pRest.find(':');
    if (colon == std::string::npos) throw BankError("play takes bars, \":\" and the steps");
    const auto bars = ReadBarList(pRest.substr(0, colon));
    const auto tokens = Words(pRest.substr(colon + 1));
    SoundBank::Track& track = bank.lstTracks.back();
    const TrackLayout& layout = lstTrackLayouts.back();
    if (static_cast<int>(tokens.size()) != layout.steps) {
        throw BankError("expected " + std::to_string(layout.steps) + " steps, found " + std::to_string(tokens.size()));
    }
    // Eight steps in a 4/4 bar are 1920 / 8 = 240 ticks each.
    const int stepTicks = bank.BarTicks() / layout.steps;
    // Notes are gathered here first, so a bad step leaves the track as it was.
    std::vector<SoundBank::Note> notes;
    for (int bar : bars) {
        const long barTick = static_cast<long>(bar - 1) * bank.BarTicks();
        // Each bar starts with nothing held, as the bar before it in the list need not be its
        // neighbour in the loop.
        std::size_t heldFrom = notes.size();
        for (int step = 0; step < layout.steps; ++step) {
            const std::string& token = tokens[step];
            const long tick = barTick + static_cast<long>(step) * stepTicks;
            if (token == "-") {
                // Lengthens all notes of the latest step, so a chord is held as a whole. At 240
                // ticks a step, "C4+E4 - -" gives two notes of 720.
                for (std::size_t i = heldFrom; i < notes.size(); ++i) notes[i].length += stepTicks;
                continue;
            }
            // Moved for a rest as well, so a "-" after a "." holds nothing.
            heldFrom = notes.size();
            if (token == ".") continue;
            const auto [pitches, velocity] = SplitVelocity(token);
            // The pitches are read anew in each bar: a degree follows the chord of its own tick,
            // so one pattern yields other keys in other bars.
            for (int key : ReadPitches(pitches, tick, layout.octave)) {
                notes.push_back({static_cast<int>(tick), stepTicks, key, velocity ? velocity : layout.velocity});
            }
        }
    }
    track.lstNotes.insert(track.lstNotes.end(), notes.begin(), notes.end());
}

void SoundBankReader::ReadPiano(const Options& pOptions) {
    // Starts from the defaults, not from an earlier piano line, so a second line replaces the
    // first entirely.
    SoundBank::Piano piano;
    ReadSound(pOptions, piano.sound);
    piano.velocity = static_cast<int>(Number(pOptions, "velocity", piano.velocity, 1, 127));
    const auto key = [&](const std::string& pKey, int pDefault) {
        const auto found = pOptions.find(pKey);
        if (found == pOptions.end()) return pDefault;
        // Only note names are taken here; a drum name or a plain number is an error.
        const auto parsed = NoteKey(found->second);
        if (!parsed) throw BankError(pKey + " must be a note such as C4: " + found->second);
        return *parsed;
    };
    piano.lowKey = key("low", piano.lowKey);
    piano.highKey = key("high", piano.highKey);
    // Thirteen keys or more hold every pitch class, so ChoosePianoKey() finds a tone of whatever
    // chord is playing.
    if (piano.highKey - piano.lowKey < 12) throw BankError("the piano needs at least an octave between low and high");
    piano.length = static_cast<float>(Number(pOptions, "length", piano.length, 0.05, 10));
    // The upper limit matches the sequencer's room for 32 piano voices.
    piano.voices = static_cast<int>(Number(pOptions, "voices", piano.voices, 1, 32));
    piano.present = true;
    bank.piano = piano;
}

void SoundBankReader::ReadCue(const std::string& pRest) {
    const auto colon = pRest.find(':');
    if (colon == std::string::npos) throw BankError("cue takes a name, its settings, \":\" and the steps");
    const auto words = Words(pRest.substr(0, colon));
    if (words.empty()) throw BankError("cue takes a name");
    const Options options = ReadOptions(words, 1);
    SoundBank::Cue cue;
    cue.name = words[0];
    ReadSound(options, cue.sound);
    const float step = static_cast<float>(Number(options, "step", 0.1, 0.001, 5));
    const float length = static_cast<float>(Number(options, "length", 0.3, 0.01, 10));
    const int defaultVelocity = static_cast<int>(Number(options, "velocity", 80, 1, 127));
    std::size_t heldFrom = 0;
    const auto tokens = Words(pRest.substr(colon + 1));
    // A cue may have any number of steps, unlike a bar of a track.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "-") {
            // A hold adds one step to the set length: with a step of 0.1 and a length of 0.3, "C5
            // -" lasts 0.4 s.
            for (std::size_t n = heldFrom; n < cue.lstNotes.size(); ++n) cue.lstNotes[n].length += step;
            continue;
        }
        heldFrom = cue.lstNotes.size();
        if (tokens[i] == ".") continue;
        const auto [pitches, velocity] = SplitVelocity(tokens[i]);
        // The tick of -1 makes degrees an error. Notes and drums do not use the octave, so the 4
        // has no effect on them.
        for (int key : ReadPitches(pitches, -1, 4)) {
            // Rests and holds count as steps, so with a step of 0.1 the third token starts at 0.2
            // s.
            cue.lstNotes.push_back({step * static_cast<float>(i), length, key, velocity ? velocity : defaultVelocity});
        }
    }
    if (cue.lstNotes.empty()) throw BankError("cue " + cue.name + " has no notes");
    bank.lstCues.push_back(cue);
}

void SoundBankReader::ReadEvent(const std::vector<std::string>& pWords) {
    using Action = SoundBank::Action;
    if (pWords.size() < 3) throw BankError("event takes a name and an action");
    const std::string& name = pWords[1];
    const std::string& action = pWords[2];
    // The word counts are exact, so a word too many is an error instead of being passed over.
    if (action == "start" && pWords.size() == 3) bank.events[name] = {Action::Start, 0};
    else if (action == "stop" && pWords.size() == 3) bank.events[name] = {Action::Stop, 0};
    else if (action == "piano" && pWords.size() == 3) bank.events[name] = {Action::Piano, 0};
    else if (action == "layer" && pWords.size() == 5 && (pWords[4] == "on" || pWords[4] == "off")) {
        const int layer = Integer(pWords[3], 1, SoundBank::layerCount, "layer");
        bank.events[name] = {pWords[4] == "on" ? Action::LayerOn : Action::LayerOff, layer};
    } else if (action == "cue" && pWords.size() == 4) {
        // The cue may stand further down, so its name is looked up in Finish(). That comes after
        // all lines, so for an event defined twice a known cue wins over another action, whichever
        // came first.
        lstCueEvents.emplace_back(name, pWords[3]);
    } else {
        throw BankError("event actions: start, stop, layer N on, layer N off, piano, cue NAME");
    }
}

void SoundBankReader::Finish() {
    // The messages from here on concern the whole bank, and 0 keeps a line number out of them.
    lineNumber = 0;
    // The sequencer walks each track in time order; play lines may come in any order.
    for (auto& track : bank.lstTracks) {
        // RunTracks() stops at the first note that is not yet due, so one out of order would hold
        // up those behind it. Notes on the same tick keep the order in which they were written.
        std::stable_sort(track.lstNotes.begin(), track.lstNotes.end(),
                         [](const SoundBank::Note& a, const SoundBank::Note& b) { return a.tick < b.tick; });
    }
    for (const auto& [event, cueName] : lstCueEvents) {
        int index = -1;
        for (std::size_t i = 0; i < bank.lstCues.size(); ++i) {
            // The search runs to the end, so of several cues with one name the last is used.
            if (bank.lstCues[i].name == cueName) index = static_cast<int>(i);
        }
        // An unknown cue is logged and its event is not set here; the others are still matched.
        if (index < 0) Fail("event " + event + " names the unknown cue " + cueName);
        else bank.events[event] = {SoundBank::Action::Cue, index};
    }
    // One owner a channel, so that a layer's fade touches that layer only.
    std::map<int, std::string> owners;
    // The first owner of a channel stays on record, and the same owner may claim it again. A clash
    // is logged, but the bank is still returned.
    const auto claim = [&](int pChannel, const std::string& pOwner) {
        auto [at, fresh] = owners.emplace(pChannel, pOwner);
        if (!fresh && at->second != pOwner) {
            Fail("channel " + std::to_string(pChannel) + " is used by " + at->second + " and " + pOwner);
        }
    };
    // The owner is the part, not the track: two tracks of one part fade together and may share a
    // channel.
    for (const auto& track : bank.lstTracks) claim(track.sound.channel, "part " + std::to_string(track.part));
    if (bank.piano.present) claim(bank.piano.sound.channel, "the piano");
    for (const auto& cue : bank.lstCues) claim(cue.sound.channel, "cue " + cue.name);
}
