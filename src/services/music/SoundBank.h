#pragma once

#include <map>
#include <string>
#include <vector>

// A sound bank as the music engine plays it: one looping piece in parts (the
// base music and five layers), the piano that follows the harmony, the
// interface cues, and the events that switch them. Read from the text format
// that SoundBankReader documents. Times inside the loop are in ticks.
struct SoundBank {
    static constexpr int ticksPerBeat = 480;
    static constexpr int layerCount = 5;
    // Part 0 is the base music, parts 1 to 5 the layers.
    static constexpr int partCount = layerCount + 1;
    static constexpr std::size_t maxTracks = 64;

    struct Note {
        int tick = 0;
        int length = 0;
        int key = 60;
        int velocity = 80;
    };

    // What a channel plays with: GM program and bank, and its mixer settings.
    struct Sound {
        int channel = 0;
        int program = 0;
        int bank = 0;
        int volume = 100;
        int pan = 64;
        int reverb = 40;
        int chorus = 0;
    };

    struct Track {
        std::string name;
        int part = 0;
        Sound sound;
        std::vector<Note> lstNotes;
    };

    struct Piano {
        bool present = false;
        Sound sound;
        int velocity = 70;
        int lowKey = 65;
        int highKey = 89;
        float length = 1.2f;
        int voices = 6;
    };

    // A cue's notes start at seconds from the post, independent of the music.
    struct CueNote {
        float start = 0.0f;
        float length = 0.3f;
        int key = 72;
        int velocity = 80;
    };

    struct Cue {
        std::string name;
        Sound sound;
        std::vector<CueNote> lstNotes;
    };

    enum class Action { Start, Stop, LayerOn, LayerOff, Piano, Cue };
    struct EventAction {
        Action action = Action::Cue;
        // The layer (1 to 5) or the cue's index.
        int argument = 0;
    };

    enum class Join { Beat, Bar };

    struct Reverb {
        double room = 0.5;
        double damping = 0.4;
        double width = 0.8;
        double level = 0.6;
    };

    std::string name;
    double tempo = 100.0;
    int beatsPerBar = 4;
    int bars = 8;
    float gain = 0.6f;
    float startFade = 0.3f;
    float stopFade = 0.8f;
    float layerFade = 1.5f;
    Join layerJoin = Join::Beat;
    unsigned seed = 1;
    Reverb reverb;
    // Pitch classes (0 = C) of each harmony span, lowest first; the spans
    // share the loop equally.
    std::vector<std::vector<int>> lstHarmony;
    std::vector<Track> lstTracks;
    std::vector<Cue> lstCues;
    Piano piano;
    std::map<std::string, EventAction> events;

    int BarTicks() const { return beatsPerBar * ticksPerBeat; }
    int LoopTicks() const { return bars * BarTicks(); }
    // The pitch classes sounding at a tick of the loop (the first span's before the music starts).
    const std::vector<int>& HarmonyAt(long pTick) const;
};
