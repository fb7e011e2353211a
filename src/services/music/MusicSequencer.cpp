/*
 * Turns a bank and the posted commands into synthesizer calls, in blocks of at most 64 frames. The
 * clock, a count of the frames rendered so far, is the time base for layer joins, cue notes,
 * note-offs and piano voices alike. In a block the due events go out first, then the gains move,
 * changed expression values are sent, and the synthesizer writes the sound. Track and cue notes
 * end through one pending queue, piano notes through a list of their own. Apart from SetBank, a
 * command does nothing until a bank is set.
 */
#include "services/music/MusicSequencer.h"

#include <algorithm>
#include <cmath>

#include "services/music/ISynthesizer.h"

namespace {

constexpr int expressionController = 11;
constexpr int volumeController = 7;
constexpr int panController = 10;
constexpr int reverbController = 91;
constexpr int chorusController = 93;
// A layer switched on again while it fades out comes back this fast.
constexpr float returnSeconds = 0.2f;

}  // namespace

// The ramp starts from the present value, so a fade turned round halfway does not jump. From 0 to
// 1 in 0.3 s at 48000 Hz is 14400 frames and a step of 1/14400; under one frame the value jumps to
// the target.
void MusicSequencer::Ramp::To(float pTarget, float pSeconds, int pSampleRate) {
    target = pTarget;
    const float frames = pSeconds * static_cast<float>(pSampleRate);
    if (frames < 1.0f) {
        value = target;
        step = 0.0f;
    } else {
        step = (target - value) / frames;
    }
}

void MusicSequencer::Ramp::Advance(int pFrames) {
    if (value == target) return;
    value += step * static_cast<float>(pFrames);
    // A block can step past the target. Landing on it exactly matters, because Settled() compares
    // the two floats for equality.
    if ((step >= 0.0f && value >= target) || (step <= 0.0f && value <= target)) value = target;
}

MusicSequencer::MusicSequencer(ISynthesizer& pSynth, int pSampleRate) : synth(pSynth), sampleRate(pSampleRate) {
    // No expression value is -1, so the first value for a part's channel always differs and is
    // sent.
    tabSentExpression.fill(-1);
}

bool MusicSequencer::IsLayerSounding(int pLayer) const {
    // Part 0, the base music, is not a layer and gives false, as does a layer still waiting to
    // join.
    if (pLayer < 1 || pLayer > SoundBank::layerCount || music == MusicState::Stopped) return false;
    const PartState state = tabParts[pLayer].state;
    return state == PartState::On || state == PartState::Leaving;
}

std::int64_t MusicSequencer::Seconds(float pSeconds) const {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(pSeconds) * sampleRate));
}

void MusicSequencer::Apply(const MusicCommand& pCommand) {
    using Kind = MusicCommand::Kind;
    // Taken before the check for a bank, since this command is the one that brings the bank, or
    // takes it away with null.
    if (pCommand.kind == Kind::SetBank) return SetBank(pCommand.bank);
    if (!bank) return;
    switch (pCommand.kind) {
        case Kind::Start: Start(); break;
        case Kind::Stop: Stop(); break;
        case Kind::LayerOn: LayerOn(pCommand.argument); break;
        case Kind::LayerOff: LayerOff(pCommand.argument); break;
        case Kind::Piano: PlayPiano(); break;
        case Kind::Cue: PlayCue(pCommand.argument); break;
        case Kind::SetBank: break;
    }
}

// The order matters: the old bank's sound and queued notes are cut while its channels are still in
// use, then the state is cleared, then the new channels are set up. The clock runs on, as nothing
// here needs it to start from zero.
void MusicSequencer::SetBank(const SoundBank* pBank) {
    for (int channel = 0; channel < 16; ++channel) SilenceChannel(channel);
    pendingCount = 0;
    pianoVoiceCount = 0;
    lastPianoKey = -1;
    pianoDirection = 1;
    music = MusicState::Stopped;
    tabParts = {};
    tabSentExpression.fill(-1);
    bank = pBank;
    if (!bank) return;
    // At 48000 Hz and tempo 100 this is 48000 * 60 / (100 * 480) = 60 frames a tick.
    framesPerTick = sampleRate * 60.0 / (bank->tempo * SoundBank::ticksPerBeat);
    // Xorshift never leaves a state of zero, so a seed of 0 is replaced by 1.
    randomState = bank->seed ? bank->seed : 1;
    synth.SetGain(bank->gain);
    synth.SetReverb(bank->reverb.room, bank->reverb.damping, bank->reverb.width, bank->reverb.level);
    const auto prepare = [this](const SoundBank::Sound& pSound) {
        synth.Program(pSound.channel, pSound.bank, pSound.program);
        synth.Control(pSound.channel, volumeController, pSound.volume);
        synth.Control(pSound.channel, panController, pSound.pan);
        synth.Control(pSound.channel, reverbController, pSound.reverb);
        synth.Control(pSound.channel, chorusController, pSound.chorus);
        // Full expression. SendExpression() handles the channels of parts only, so a piano or cue
        // channel that no part shares stays at this value.
        synth.Control(pSound.channel, expressionController, 127);
        tabSentExpression[pSound.channel] = 127;
    };
    for (const auto& track : bank->lstTracks) {
        prepare(track.sound);
        tabParts[track.part].tabChannels[track.sound.channel] = true;
    }
    if (bank->piano.present) prepare(bank->piano.sound);
    for (const auto& cue : bank->lstCues) prepare(cue.sound);
}

// Counts from musicStart each time instead of adding up lengths, so rounding does not drift from
// loop to loop. With 60 frames a tick and a loop of 15360 ticks, tick 480 of loop 1 is 15840 * 60
// = 950400 frames after the start.
std::int64_t MusicSequencer::NoteFrame(std::int64_t pLoop, int pTick) const {
    const double tick = static_cast<double>(pLoop) * bank->LoopTicks() + pTick;
    return musicStart + static_cast<std::int64_t>(std::llround(tick * framesPerTick));
}

long MusicSequencer::TickNow() const {
    if (music == MusicState::Stopped) return 0;
    return static_cast<long>(std::floor(static_cast<double>(clock - musicStart) / framesPerTick));
}

// Rounds up to the next beat or bar; a clock exactly on one gives that one. With 60 frames a tick
// and joins on the beat, 30000 frames in is tick 500, so the answer is tick 960, frame 57600. It
// needs running music, as musicStart is stale otherwise.
std::int64_t MusicSequencer::NextBoundary() const {
    const long unit = bank->layerJoin == SoundBank::Join::Bar ? bank->BarTicks() : SoundBank::ticksPerBeat;
    const double position = static_cast<double>(clock - musicStart) / framesPerTick;
    const double next = std::ceil(position / unit) * unit;
    return musicStart + static_cast<std::int64_t>(std::llround(next * framesPerTick));
}

void MusicSequencer::Start() {
    if (music == MusicState::Playing) return;
    // The tracks kept running during the stop fade, so the music swells back from its present
    // level and goes on where it is.
    if (music == MusicState::Stopping) {
        master.To(1.0f, bank->startFade, sampleRate);
        music = MusicState::Playing;
        return;
    }
    music = MusicState::Playing;
    musicStart = clock;
    // Cursors and musicStart must be reset together: the cursors' loop 0 is counted from that
    // frame.
    tabCursors = {};
    master.value = bank->startFade > 0.0f ? 0.0f : 1.0f;
    master.To(1.0f, bank->startFade, sampleRate);
    tabParts[0].state = PartState::On;
    // A default ramp is settled at full gain. The base part has no fade of its own here; the
    // master brings it in.
    tabParts[0].gain = {};
    // Layers asked for before the start come in with the music.
    for (int layer = 1; layer <= SoundBank::layerCount; ++layer) {
        if (tabParts[layer].state == PartState::Joining) tabParts[layer].joinFrame = clock;
    }
}

void MusicSequencer::Stop() {
    if (music == MusicState::Stopped) {
        // Withdraws the layers that were waiting for the music to start.
        for (auto& part : tabParts) part.state = PartState::Off;
        return;
    }
    // AdvanceGains() makes this Stopped once the fade has ended; until then the tracks play on.
    music = MusicState::Stopping;
    master.To(0.0f, bank->stopFade, sampleRate);
}

void MusicSequencer::LayerOn(int pLayer) {
    // The layer must be a valid index of tabParts.
    Part& part = tabParts[pLayer];
    switch (part.state) {
        case PartState::Off:
            part.state = PartState::Joining;
            part.gain = {};
            // While stopped the frame is only a placeholder, which Start() overwrites.
            part.joinFrame = music == MusicState::Stopped ? clock : NextBoundary();
            break;
        case PartState::Leaving:
            // No waiting for a beat here: the layer's notes are still running in time, so turning
            // its gain back up is enough.
            part.state = PartState::On;
            part.gain.To(1.0f, returnSeconds, sampleRate);
            break;
        case PartState::Joining:
        case PartState::On: break;
    }
}

void MusicSequencer::LayerOff(int pLayer) {
    Part& part = tabParts[pLayer];
    // A waiting layer has made no sound and needs no fade; being Off now, it also returns at the
    // next line.
    if (part.state == PartState::Joining) part.state = PartState::Off;
    if (part.state != PartState::On) return;
    part.state = PartState::Leaving;
    part.gain.To(0.0f, bank->layerFade, sampleRate);
}

void MusicSequencer::PlayCue(int pIndex) {
    if (pIndex < 0 || pIndex >= static_cast<int>(bank->lstCues.size())) return;
    const auto& cue = bank->lstCues[pIndex];
    for (const auto& note : cue.lstNotes) {
        const std::int64_t on = clock + Seconds(note.start);
        // The off is queued before the on. If the queue is full the cue ends here, and no note
        // starts without its off. At 48000 Hz a note at 0.1 s lasting 0.3 s goes on at 4800 frames
        // from now and off at 19200.
        if (!Schedule(on + std::max<std::int64_t>(1, Seconds(note.length)), cue.sound.channel, note.key, 0)) return;
        Schedule(on, cue.sound.channel, note.key, note.velocity);
    }
}

std::uint32_t MusicSequencer::Random() {
    // xorshift: the same bank and the same posts always play the same notes.
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    return randomState;
}

// Lists the keys of the range that belong to the present chord, then walks that list. For C major
// and keys 65 to 89 the list is 67, 72, 76, 79, 84, 88, and the first note is the middle one, 79.
// While the music is stopped the chord is the one at tick 0.
int MusicSequencer::ChoosePianoKey() {
    const auto& piano = bank->piano;
    const auto& harmony = bank->HarmonyAt(TickNow());
    std::array<int, 128> ladder{};
    int count = 0;
    for (int key = piano.lowKey; key <= piano.highKey; ++key) {
        if (std::find(harmony.begin(), harmony.end(), key % 12) != harmony.end()) ladder[count++] = key;
    }
    if (count == 0) return (piano.lowKey + piano.highKey) / 2;
    if (lastPianoKey < 0) return ladder[count / 2];
    // From the chord tone nearest the last note, one or two chord tones on in
    // the direction of the run, turning now and then and at the ends of the
    // range: painting sounds like little arpeggios, not like random keys.
    int nearest = 0;
    for (int i = 1; i < count; ++i) {
        if (std::abs(ladder[i] - lastPianoKey) < std::abs(ladder[nearest] - lastPianoKey)) nearest = i;
    }
    if (Random() % 4 == 0) pianoDirection = -pianoDirection;
    const int size = Random() % 4 == 0 ? 2 : 1;
    // From 84, two up would leave the list of six above, so the run turns and lands on 76. The
    // clamp below covers a list too short for either direction, such as a single key.
    if (nearest + pianoDirection * size < 0 || nearest + pianoDirection * size >= count) pianoDirection = -pianoDirection;
    return ladder[std::clamp(nearest + pianoDirection * size, 0, count - 1)];
}

void MusicSequencer::PlayPiano() {
    const auto& piano = bank->piano;
    if (!piano.present) return;
    const int channel = piano.sound.channel;
    const int key = ChoosePianoKey();
    // A key sounding again restarts; past the cap, the oldest note gives way.
    for (int i = 0; i < pianoVoiceCount; ++i) {
        if (tabPianoVoices[i].key == key) tabPianoVoices[i].offFrame = clock;
    }
    // Voices end when their frame is before the limit, so clock + 1 takes in those just set to
    // clock. The old note's off thus reaches the synthesizer before the new on.
    RunPianoVoices(clock + 1);
    if (pianoVoiceCount >= std::min<int>(piano.voices, static_cast<int>(tabPianoVoices.size()))) {
        // Voices are added at the end and never reordered, so the first is the oldest.
        synth.NoteOff(channel, tabPianoVoices[0].key);
        std::copy(tabPianoVoices.begin() + 1, tabPianoVoices.begin() + pianoVoiceCount, tabPianoVoices.begin());
        --pianoVoiceCount;
    }
    // Varies the loudness by -5 to +5 so that repeated notes differ a little; 1 is the floor
    // because a note-on with velocity 0 means note-off in MIDI.
    const int velocity = std::clamp(piano.velocity + static_cast<int>(Random() % 11) - 5, 1, 127);
    synth.NoteOn(channel, key, velocity);
    tabPianoVoices[pianoVoiceCount++] = {clock + Seconds(piano.length), key};
    lastPianoKey = key;
}

// The queue is in no order. When it is full nothing is stored and the caller must not start a note
// that relies on it.
bool MusicSequencer::Schedule(std::int64_t pFrame, int pChannel, int pKey, int pVelocity) {
    if (pendingCount == tabPending.size()) return false;
    tabPending[pendingCount++] = {pFrame, static_cast<std::int8_t>(pChannel), static_cast<std::int8_t>(pKey),
                               static_cast<std::int8_t>(pVelocity)};
    return true;
}

void MusicSequencer::Render(float* pOut, int pFrames) {
    int done = 0;
    while (done < pFrames) {
        const int frames = std::min(blockFrames, pFrames - done);
        // The end is exclusive. An event sounds from the start of the block its frame falls in, so
        // up to 63 frames early. A call for 150 frames runs blocks of 64, 64 and 22.
        RunBlock(clock + frames);
        AdvanceGains(frames);
        SendExpression();
        synth.Render(pOut + 2 * done, frames);
        clock += frames;
        done += frames;
    }
}

void MusicSequencer::RunBlock(std::int64_t pEnd) {
    // Without a bank the synthesizer still renders and the clock still counts.
    if (!bank) return;
    // Note-offs first, so that a key ending where it starts again sounds again.
    RunPending(pEnd, false);
    RunPianoVoices(pEnd);
    RunPending(pEnd, true);
    if (music != MusicState::Stopped) RunTracks(pEnd);
}

void MusicSequencer::RunPending(std::int64_t pEnd, bool pNoteOns) {
    for (std::size_t i = 0; i < pendingCount;) {
        const Pending& due = tabPending[i];
        if (due.frame >= pEnd || (due.velocity > 0) != pNoteOns) {
            ++i;
            continue;
        }
        if (pNoteOns) synth.NoteOn(due.channel, due.key, due.velocity);
        else synth.NoteOff(due.channel, due.key);
        // The last entry fills the gap, so the index stays put to look at the entry just moved in.
        tabPending[i] = tabPending[--pendingCount];
    }
}

// Moves the kept voices down in order, which PlayPiano() relies on to find the oldest.
void MusicSequencer::RunPianoVoices(std::int64_t pEnd) {
    int kept = 0;
    for (int i = 0; i < pianoVoiceCount; ++i) {
        if (tabPianoVoices[i].offFrame < pEnd) synth.NoteOff(bank->piano.sound.channel, tabPianoVoices[i].key);
        else tabPianoVoices[kept++] = tabPianoVoices[i];
    }
    pianoVoiceCount = kept;
}

void MusicSequencer::RunTracks(std::int64_t pEnd) {
    for (int part = 0; part < SoundBank::partCount; ++part) {
        if (tabParts[part].state == PartState::Joining && tabParts[part].joinFrame < pEnd) tabParts[part].state = PartState::On;
    }
    const std::size_t trackCount = std::min(bank->lstTracks.size(), tabCursors.size());
    for (std::size_t t = 0; t < trackCount; ++t) {
        const auto& track = bank->lstTracks[t];
        // An empty track has no note to read and would never leave the loop below.
        if (track.lstNotes.empty()) continue;
        TrackCursor& cursor = tabCursors[t];
        const PartState state = tabParts[track.part].state;
        const bool sounding = music == MusicState::Playing || music == MusicState::Stopping;
        // Cursors of silent parts are walked too, just without notes, so a layer that joins later
        // is already at the right place.
        const bool audible = sounding && (state == PartState::On || state == PartState::Leaving);
        for (;;) {
            const auto& note = track.lstNotes[cursor.next];
            const std::int64_t frame = NoteFrame(cursor.loop, note.tick);
            if (frame >= pEnd) break;
            if (audible) {
                const std::int64_t off = NoteFrame(cursor.loop, note.tick + note.length);
                // The note starts only if its off found room in the queue; otherwise it is skipped
                // rather than left hanging.
                if (Schedule(off, track.sound.channel, note.key, 0)) synth.NoteOn(track.sound.channel, note.key, note.velocity);
            }
            if (++cursor.next == track.lstNotes.size()) {
                cursor.next = 0;
                ++cursor.loop;
            }
        }
    }
}

void MusicSequencer::AdvanceGains(int pFrames) {
    // Fades that reached zero in the block before have sent their zero: cut what still rings.
    for (auto& part : tabParts) {
        // The check comes before the ramps advance, so a fade that ends in this block is still
        // rendered at zero before its channels are cut.
        if (part.state == PartState::Leaving && part.gain.Settled()) {
            SilencePart(part);
            part.state = PartState::Off;
            part.gain = {};
        }
    }
    if (music == MusicState::Stopping && master.Settled()) {
        for (auto& part : tabParts) {
            SilencePart(part);
            // A finished stop switches the layers off too; they must be asked for again before the
            // next start.
            part.state = PartState::Off;
            part.gain = {};
        }
        music = MusicState::Stopped;
        master = {};
    }
    master.Advance(pFrames);
    for (auto& part : tabParts) part.gain.Advance(pFrames);
}

void MusicSequencer::SendExpression() {
    if (!bank) return;
    for (const auto& part : tabParts) {
        // Expression acts on the square of its value: its root fades evenly.
        const int value = static_cast<int>(std::lround(127.0f * std::sqrt(std::max(0.0f, master.value * part.gain.value))));
        for (int channel = 0; channel < 16; ++channel) {
            // Sends changes only: many blocks of a slow fade round to the same value.
            if (!part.tabChannels[channel] || tabSentExpression[channel] == value) continue;
            synth.Control(channel, expressionController, value);
            tabSentExpression[channel] = value;
        }
    }
}

void MusicSequencer::SilencePart(Part& pPart) {
    for (int channel = 0; channel < 16; ++channel) {
        if (pPart.tabChannels[channel]) SilenceChannel(channel);
    }
}

void MusicSequencer::SilenceChannel(int pChannel) {
    synth.SoundOff(pChannel);
    // Offs of notes already cut would end the same keys early on a return.
    for (std::size_t i = 0; i < pendingCount;) {
        // Everything queued for the channel goes, cue notes yet to start included. As in
        // RunPending(), the index waits for the entry moved in.
        if (tabPending[i].channel == pChannel) tabPending[i] = tabPending[--pendingCount];
        else ++i;
    }
}
