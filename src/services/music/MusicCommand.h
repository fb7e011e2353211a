#pragma once

struct SoundBank;

// One posted event on its way from the main thread to the rendering thread.
struct MusicCommand {
    enum class Kind { SetBank, Start, Stop, LayerOn, LayerOff, Piano, Cue };
    Kind kind = Kind::Start;
    // The layer (1 to 5) or the cue's index.
    int argument = 0;
    // SetBank only; the engine keeps the bank alive.
    const SoundBank* bank = nullptr;
};
