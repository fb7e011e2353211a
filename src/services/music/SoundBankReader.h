#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/music/SoundBank.h"

// Reads a sound bank from its text form. The format, one statement a line;
// a word beginning with "#" starts a comment to the end of the line (a "#"
// inside a word is a sharp):
//
//   tessary-bank 1                 first statement: the format and its version
//   tempo 92                       beats a minute
//   metre 4/4                      beats a bar / the beat's note value
//   bars 16                        length of the loop; everything repeats after it
//   gain 0.6                       the synthesizer's output gain
//   fade start=0.3 stop=0.8 layer=1.5    fade times in seconds
//   join beat                      a layer switched on joins on the next beat (or: bar)
//   seed 7                         for the piano's choice of notes
//   reverb room=0.6 damping=0.4 width=0.8 level=0.6
//   chord Dm = D F A               pitch classes, lowest first (C C# Db D ... Bb B)
//   harmony F Dm Bb C              the loop's chords in order; they share it equally
//   drum kick 36                   a name for a percussion key
//
//   track NAME part=base|1..5 channel=0..15 program=0..127 [bank=0|128]
//         [volume=0..127] [pan=0..127] [reverb=0..127] [chorus=0..127]
//         [steps=8] [octave=4] [velocity=80]
//   play BARS: TOKEN ...           notes of the last track in the bars named
//                                  ("*", or a list such as 1,3,5-8); one token a
//                                  step, exactly `steps` tokens (steps share a bar);
//                                  several lines for the same bars add up
//
// Part "base" plays from the start to the stop of the music; parts 1 to 5
// are the layers. A channel belongs to one part, the piano or one cue, so
// that fading a layer touches nothing else; bank=128 picks the drum kit.
//
//   piano channel= program= [volume= pan= reverb=] velocity= low=NOTE high=NOTE
//         length=SECONDS voices=N  the note of each piano event is taken from the
//                                  harmony sounding at that moment
//   cue NAME channel= program= [...] step=SECONDS length=SECONDS [velocity=]: TOKEN ...
//                                  an interface sound, apart from the music: one
//                                  token every `step` seconds, each note `length`
//                                  seconds (longer by the steps it is held)
//
//   event NAME start | stop | layer N on | layer N off | piano | cue NAME
//
// Tokens: "." a rest; "-" holds the notes before it one more step; a note is
// one or more pitches joined by "+", with an optional ":velocity". A pitch is
// a note name with its octave (C4 is key 60; F#3, Bb2), a percussion name, or
// a degree of the chord sounding at that step (1 the chord's lowest tone in the
// track's octave, 2 the next ...; "'" raises it an octave, "," lowers it).
//
// A malformed statement is logged with its line number and skipped; the rest
// of the bank still plays. Text that does not begin with the format line is
// not read at all.
class SoundBankReader {
public:
    // None (and an error line) when the text is not a sound bank.
    static std::optional<SoundBank> Read(const std::string& pText, const std::string& pName);
    // None (and an error line) when the file cannot be opened or is not a sound bank.
    static std::optional<SoundBank> ReadFile(const std::filesystem::path& pPath);

private:
    using Options = std::map<std::string, std::string>;

    SoundBankReader(SoundBank& pBank) : bank(pBank) {}
    // False when the text turns out not to be a bank.
    bool ReadLine(const std::string& pLine);
    void ReadStatement(const std::string& pKeyword, const std::vector<std::string>& pWords, const std::string& pRest);
    void ReadMetre(const std::vector<std::string>& pWords);
    void ReadFade(const Options& pOptions);
    void ReadReverb(const Options& pOptions);
    void ReadChord(const std::vector<std::string>& pWords);
    void ReadHarmony(const std::vector<std::string>& pWords);
    void ReadTrack(const std::vector<std::string>& pWords);
    void ReadPlay(const std::string& pRest);
    void ReadPiano(const Options& pOptions);
    void ReadCue(const std::string& pRest);
    void ReadEvent(const std::vector<std::string>& pWords);
    void Finish();

    void ReadSound(const Options& pOptions, SoundBank::Sound& pSound);
    std::vector<int> ReadPitches(const std::string& pToken, long pTick, int pOctave);
    int ReadPitch(const std::string& pPitch, long pTick, int pOctave);
    std::vector<int> ReadBarList(const std::string& pText);
    Options ReadOptions(const std::vector<std::string>& pWords, std::size_t pFrom);
    double Number(const Options& pOptions, const std::string& pKey, double pDefault, double pLow, double pHigh);
    void Fail(const std::string& pMessage);

    struct TrackLayout {
        int steps = 8;
        int octave = 4;
        int velocity = 80;
    };

    SoundBank& bank;
    int lineNumber = 0;
    bool headerSeen = false;
    bool lineFailed = false;
    std::map<std::string, std::vector<int>> chords;
    std::map<std::string, int> drums;
    std::vector<TrackLayout> lstTrackLayouts;
    // Cue names of events, checked once every cue has been read.
    std::vector<std::pair<std::string, std::string>> lstCueEvents;
};
