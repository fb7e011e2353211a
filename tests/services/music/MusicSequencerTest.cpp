/*
 * Drives the music sequencer with the shipped sound bank and a synthesizer that makes no sound but
 * records notes, controllers and cuts with their frames. Commands are posted between renders, and
 * time passes only as frames are rendered, so no real clock is involved. The tests then read the
 * record by channel to check when layers join, how fades end and which piano notes sound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "services/music/ISynthesizer.h"
#include "services/music/MusicSequencer.h"
#include "services/music/SoundBankReader.h"

namespace {

// Records what the sequencer asks for, with the frame at which it asked.
class RecordingSynthesizer : public ISynthesizer {
public:
    enum class Kind { On, Off, Control, SoundOff };
    struct Call {
        std::int64_t frame;
        Kind kind;
        int channel;
        int key;  // the controller for Control
        int value;
    };
    std::vector<Call> lstCalls;
    // Frames rendered so far. Render moves it on at the end of a block, so what the sequencer asks
    // for ahead of a block carries the frame where that block begins.
    std::int64_t frame = 0;

    void NoteOn(int pChannel, int pKey, int pVelocity) override { lstCalls.push_back({frame, Kind::On, pChannel, pKey, pVelocity}); }
    void NoteOff(int pChannel, int pKey) override { lstCalls.push_back({frame, Kind::Off, pChannel, pKey, 0}); }
    void Control(int pChannel, int pController, int pValue) override {
        lstCalls.push_back({frame, Kind::Control, pChannel, pController, pValue});
    }
    void Program(int, int, int) override {}
    void SoundOff(int pChannel) override { lstCalls.push_back({frame, Kind::SoundOff, pChannel, 0, 0}); }
    void SetGain(float) override {}
    void SetReverb(double, double, double, double) override {}
    void Render(float* pOut, int pFrames) override {
        std::fill(pOut, pOut + 2 * pFrames, 0.0f);
        frame += pFrames;
    }

    std::vector<Call> Of(Kind pKind, int pChannel, std::int64_t pFrom = 0) const {
        std::vector<Call> found;
        for (const auto& call : lstCalls) {
            if (call.kind == pKind && call.channel == pChannel && call.frame >= pFrom) found.push_back(call);
        }
        return found;
    }
};

constexpr int rate = 48000;

// Members are built in the order written, so synth must stand before the sequencer that takes it.
// Commands carry the address of bank, so it has to stay in place while the sequencer runs.
struct Rig {
    SoundBank bank = *SoundBankReader::ReadFile(std::filesystem::path(TESSARY_SOURCE_ASSETS) / "Tessary_Soundbank.bnk");
    RecordingSynthesizer synth;
    MusicSequencer sequencer{synth, rate};
    std::vector<float> buffer = std::vector<float>(2 * 256);

    Rig() { Post(MusicCommand::Kind::SetBank); }
    void Post(MusicCommand::Kind pKind, int pArgument = 0) { sequencer.Apply({pKind, pArgument, &bank}); }
    // Renders in blocks of up to 256 frames and shortens the last one, so the clock stops at the
    // wanted frame. At 48000 Hz, 0.1 s is 4800 frames: 18 full blocks and one of 192.
    void RunFor(double pSeconds) {
        const auto end = sequencer.Clock() + static_cast<std::int64_t>(pSeconds * rate);
        while (sequencer.Clock() < end) {
            sequencer.Render(buffer.data(), static_cast<int>(std::min<std::int64_t>(256, end - sequencer.Clock())));
        }
    }
    double Beat() const { return 60.0 / bank.tempo; }
    int ChannelOf(const std::string& pTrack) const {
        for (const auto& track : bank.lstTracks) {
            if (track.name == pTrack) return track.sound.channel;
        }
        return -1;
    }
};

}  // namespace

TEST(MusicSequencer, ALayerSwitchedOnJoinsOnTheNextBeatOrBar) {
    struct Case {
        SoundBank::Join join;
        double joinBeat;
    };
    // Posted at beat 1.3, the layer must wait for beat 2 when it joins on the beat, and for beat
    // 4, the next bar line, when it joins on the bar. Four more beats reach beat 5.3, past both.
    for (const Case c : {Case{SoundBank::Join::Beat, 2.0}, Case{SoundBank::Join::Bar, 4.0}}) {
        Rig rig;
        rig.bank.layerJoin = c.join;
        rig.Post(MusicCommand::Kind::Start);
        rig.RunFor(1.3 * rig.Beat());
        const std::int64_t posted = rig.sequencer.Clock();
        rig.Post(MusicCommand::Kind::LayerOn, 2);
        rig.RunFor(4 * rig.Beat());

        const auto ons = rig.synth.Of(RecordingSynthesizer::Kind::On, rig.ChannelOf("bass"));
        ASSERT_FALSE(ons.empty());
        const auto joined = static_cast<std::int64_t>(c.joinBeat * rig.Beat() * rate);
        EXPECT_GE(ons.front().frame, posted);
        EXPECT_LE(std::llabs(ons.front().frame - joined), MusicSequencer::blockFrames) << "beat " << c.joinBeat;
        EXPECT_TRUE(rig.sequencer.IsLayerSounding(2));
    }
}

TEST(MusicSequencer, ALayerSwitchedOffFadesOutThenFallsSilent) {
    Rig rig;
    rig.Post(MusicCommand::Kind::LayerOn, 4);
    rig.Post(MusicCommand::Kind::Start);
    rig.RunFor(4.0);
    const int channel = rig.ChannelOf("tune");
    const std::int64_t posted = rig.sequencer.Clock();
    rig.Post(MusicCommand::Kind::LayerOff, 4);
    rig.RunFor(rig.bank.layerFade + 1.0);

    const auto cuts = rig.synth.Of(RecordingSynthesizer::Kind::SoundOff, channel, posted);
    ASSERT_EQ(cuts.size(), 1u);
    // Expression on the way to the cut, in the order sent.
    std::vector<int> expression;
    // Controller 11 is MIDI expression, the channel's volume within a phrase. Reading stops at the
    // cut, because a value sent after it is no longer part of the fade.
    for (const auto& call : rig.synth.lstCalls) {
        if (call.channel != channel || call.frame < posted) continue;
        if (call.kind == RecordingSynthesizer::Kind::SoundOff) break;
        if (call.kind == RecordingSynthesizer::Kind::Control && call.key == 11) expression.push_back(call.value);
    }
    ASSERT_GT(expression.size(), 20u) << "a fade, not a step";
    EXPECT_TRUE(std::is_sorted(expression.rbegin(), expression.rend())) << "falls only";
    EXPECT_EQ(expression.back(), 0);
    const auto fadeEnd = posted + static_cast<std::int64_t>(rig.bank.layerFade * rate);
    // Two blocks of slack, since the cut need not fall on the exact frame where the fade time runs
    // out.
    EXPECT_NEAR(static_cast<double>(cuts[0].frame), static_cast<double>(fadeEnd), 2 * MusicSequencer::blockFrames);
    EXPECT_TRUE(rig.synth.Of(RecordingSynthesizer::Kind::On, channel, cuts[0].frame).empty());
    EXPECT_FALSE(rig.sequencer.IsLayerSounding(4));
}

TEST(MusicSequencer, StopFadesEveryMusicChannelButThePianoPlaysOn) {
    Rig rig;
    rig.Post(MusicCommand::Kind::Start);
    for (int layer = 1; layer <= 5; ++layer) rig.Post(MusicCommand::Kind::LayerOn, layer);
    rig.RunFor(3.0);
    const std::int64_t posted = rig.sequencer.Clock();
    rig.Post(MusicCommand::Kind::Stop);
    for (int layer = 1; layer <= 5; ++layer) rig.Post(MusicCommand::Kind::LayerOff, layer);
    rig.RunFor(rig.bank.stopFade + 0.1);
    // The extra 0.1 s puts this reading past the end of the fade. From here on no track may start
    // a note, but the piano must.
    const std::int64_t silent = rig.sequencer.Clock();
    rig.Post(MusicCommand::Kind::Piano);
    rig.RunFor(2.0);

    EXPECT_FALSE(rig.sequencer.IsPlaying());
    for (const auto& track : rig.bank.lstTracks) {
        const int channel = track.sound.channel;
        EXPECT_FALSE(rig.synth.Of(RecordingSynthesizer::Kind::SoundOff, channel, posted).empty()) << track.name;
        EXPECT_TRUE(rig.synth.Of(RecordingSynthesizer::Kind::On, channel, silent).empty()) << track.name;
    }
    EXPECT_EQ(rig.synth.Of(RecordingSynthesizer::Kind::On, rig.bank.piano.sound.channel, silent).size(), 1u);
}

TEST(MusicSequencer, StartDuringTheStopFadeBringsTheMusicBack) {
    Rig rig;
    rig.Post(MusicCommand::Kind::Start);
    rig.RunFor(2.0);
    rig.Post(MusicCommand::Kind::Stop);
    // Half the fade leaves the stop unfinished when Start arrives. Had the old fade run to its
    // end, its cut would be recorded as a SoundOff after this point.
    rig.RunFor(rig.bank.stopFade / 2);
    const std::int64_t restarted = rig.sequencer.Clock();
    rig.Post(MusicCommand::Kind::Start);
    rig.RunFor(3.0);

    EXPECT_TRUE(rig.sequencer.IsPlaying());
    const int channel = rig.ChannelOf("strings");
    EXPECT_TRUE(rig.synth.Of(RecordingSynthesizer::Kind::SoundOff, channel, restarted).empty());
    EXPECT_FALSE(rig.synth.Of(RecordingSynthesizer::Kind::On, channel, restarted).empty());
}

TEST(MusicSequencer, PianoNotesSoundAtOnceFromTheHarmonyWithACapOnVoices) {
    Rig rig;
    rig.Post(MusicCommand::Kind::Start);
    const int channel = rig.bank.piano.sound.channel;
    std::vector<std::int64_t> posts;
    // Notes come every 0.1 s, faster than they end, so they pile up to the limit on voices. The
    // two seconds after the loop let the last ones finish.
    for (int note = 0; note < 40; ++note) {
        posts.push_back(rig.sequencer.Clock());
        rig.Post(MusicCommand::Kind::Piano);
        rig.RunFor(0.1);
    }
    rig.RunFor(2.0);

    const auto ons = rig.synth.Of(RecordingSynthesizer::Kind::On, channel);
    ASSERT_EQ(ons.size(), posts.size());
    // Replays the record as a running count, up on an On and down on an Off. For the peak to stay
    // at the limit, the Off that frees a voice has to be sent before the On that takes it.
    int sounding = 0;
    int most = 0;
    std::size_t next = 0;
    for (const auto& call : rig.synth.lstCalls) {
        if (call.channel != channel) continue;
        if (call.kind == RecordingSynthesizer::Kind::On) {
            EXPECT_EQ(call.frame, posts[next]) << "the note starts in the block after its post";
            // Turns frames into ticks. At tempo 120 and 480 ticks a beat, one tick is 48000 * 60 /
            // 57600 = 50 frames, so frame 4800 is tick 96.
            const long tick = static_cast<long>(call.frame / (rate * 60.0 / (rig.bank.tempo * SoundBank::ticksPerBeat)));
            const auto& chord = rig.bank.HarmonyAt(tick);
            // The remainder by 12 drops the octave and leaves the pitch class that the harmony
            // lists: key 65 gives 5, an F.
            EXPECT_NE(std::find(chord.begin(), chord.end(), call.key % 12), chord.end()) << "key " << call.key;
            EXPECT_GE(call.key, rig.bank.piano.lowKey);
            EXPECT_LE(call.key, rig.bank.piano.highKey);
            ++next;
            most = std::max(most, ++sounding);
        } else if (call.kind == RecordingSynthesizer::Kind::Off) {
            --sounding;
        }
    }
    EXPECT_EQ(most, rig.bank.piano.voices);
    EXPECT_EQ(sounding, 0);
}
