#pragma once

#include <array>
#include <cstdint>

#include "services/music/MusicCommand.h"
#include "services/music/SoundBank.h"

class ISynthesizer;

// Plays a sound bank on a synthesizer, on the rendering thread: the looping
// base music and its five layers in time, fades by expression so that nothing
// clicks, the piano from the harmony of the moment with a cap on its voices,
// and the interface cues. Works in fixed blocks of frames; never allocates.
class MusicSequencer {
public:
    static constexpr int blockFrames = 64;
    static constexpr int pendingCapacity = 1024;

    MusicSequencer(ISynthesizer& pSynth, int pSampleRate);

    void Apply(const MusicCommand& pCommand);
    // Renders pFrames stereo frames (interleaved), the bank's events in their blocks.
    void Render(float* pOut, int pFrames);

    bool IsPlaying() const { return music != MusicState::Stopped; }
    // Layer 1 to 5 plays (or fades out) now.
    bool IsLayerSounding(int pLayer) const;
    std::int64_t Clock() const { return clock; }

private:
    enum class MusicState { Stopped, Playing, Stopping };
    enum class PartState { Off, Joining, On, Leaving };

    struct Ramp {
        float value = 1.0f;
        float target = 1.0f;
        float step = 0.0f;
        void To(float pTarget, float pSeconds, int pSampleRate);
        void Advance(int pFrames);
        bool Settled() const { return value == target; }
    };

    struct Part {
        PartState state = PartState::Off;
        std::int64_t joinFrame = 0;
        Ramp gain;
        std::array<bool, 16> tabChannels{};
    };

    struct TrackCursor {
        std::size_t next = 0;
        std::int64_t loop = 0;
    };

    // A note-on (velocity > 0) or note-off due at a frame.
    struct Pending {
        std::int64_t frame;
        std::int8_t channel;
        std::int8_t key;
        std::int8_t velocity;
    };

    struct PianoVoice {
        std::int64_t offFrame;
        int key;
    };

    void SetBank(const SoundBank* pBank);
    void Start();
    void Stop();
    void LayerOn(int pLayer);
    void LayerOff(int pLayer);
    void PlayPiano();
    void PlayCue(int pIndex);

    void RunBlock(std::int64_t pEnd);
    void RunPending(std::int64_t pEnd, bool pNoteOns);
    void RunTracks(std::int64_t pEnd);
    void RunPianoVoices(std::int64_t pEnd);
    void AdvanceGains(int pFrames);
    void SendExpression();
    void SilencePart(Part& pPart);
    void SilenceChannel(int pChannel);
    bool Schedule(std::int64_t pFrame, int pChannel, int pKey, int pVelocity);

    std::int64_t NoteFrame(std::int64_t pLoop, int pTick) const;
    std::int64_t NextBoundary() const;
    long TickNow() const;
    int ChoosePianoKey();
    std::uint32_t Random();
    std::int64_t Seconds(float pSeconds) const;

    ISynthesizer& synth;
    int sampleRate;
    const SoundBank* bank = nullptr;
    double framesPerTick = 1.0;
    std::int64_t clock = 0;

    MusicState music = MusicState::Stopped;
    std::int64_t musicStart = 0;
    Ramp master;
    std::array<Part, SoundBank::partCount> tabParts{};
    std::array<TrackCursor, SoundBank::maxTracks> tabCursors{};
    std::array<int, 16> tabSentExpression{};

    std::array<Pending, pendingCapacity> tabPending{};
    std::size_t pendingCount = 0;

    std::array<PianoVoice, 32> tabPianoVoices{};
    int pianoVoiceCount = 0;
    int lastPianoKey = -1;
    int pianoDirection = 1;
    std::uint32_t randomState = 1;
};
