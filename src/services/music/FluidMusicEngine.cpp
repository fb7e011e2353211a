/*
 * Translates event names into small commands and renders the sequencer's output at a gliding
 * volume. LoadBank and PostEvent look things up on the main thread and push commands through Send;
 * the rendering thread takes them out at the start of MixInto, before it makes any sound. Apart
 * from that queue, the threads share the atomic volume and the banks the commands point to.
 */
#include "services/music/FluidMusicEngine.h"

#include <algorithm>

#include "engine/Log.h"
#include "services/music/SoundBankReader.h"

FluidMusicEngine::FluidMusicEngine(std::filesystem::path pBankFolder, std::unique_ptr<ISynthesizer> pSynth,
                                   int pSampleRate)
    : bankFolder(std::move(pBankFolder)), synth(std::move(pSynth)), lstScratch(2 * scratchFrames) {
    // The sequencer works on *synth, which is declared before it and so is destroyed after it.
    // Without a synthesizer there is no sequencer.
    if (synth) sequencer = std::make_unique<MusicSequencer>(*synth, pSampleRate);
}

FluidMusicEngine::~FluidMusicEngine() = default;

bool FluidMusicEngine::LoadBank(const std::string& pBankName) {
    // A bank loaded before is loaded: each scene asks again.
    if (const auto known = banks.find(pBankName); known != banks.end()) {
        // Asking for the current bank again sends nothing; going back to an earlier one sends its
        // stored pointer without reading the file again.
        if (known->second && currentBank != known->second.get()) {
            currentBank = known->second.get();
            Send({MusicCommand::Kind::SetBank, 0, currentBank});
        }
        return known->second != nullptr;
    }
    auto read = SoundBankReader::ReadFile(bankFolder / pBankName);
    if (!read) {
        // The failure is remembered as a null entry, so later requests return false without
        // reading the file. The bank in use stays current.
        banks[pBankName] = nullptr;
        return false;
    }
    auto& stored = banks[pBankName];
    stored = std::make_unique<SoundBank>(std::move(*read));
    currentBank = stored.get();
    Log::Info("Music: sound bank " + pBankName + " loaded (" + std::to_string(currentBank->events.size()) + " events)");
    Send({MusicCommand::Kind::SetBank, 0, currentBank});
    return true;
}

void FluidMusicEngine::PostEvent(const std::string& pEventName, int) {
    using Action = SoundBank::Action;
    using Kind = MusicCommand::Kind;
    if (!currentBank) {
        // lstReported lets each warning through once. The empty string stands for the missing
        // bank, beside the names of unknown events.
        if (lstReported.insert("").second) Log::Warning("Music: no sound bank loaded; events make no sound");
        return;
    }
    const auto found = currentBank->events.find(pEventName);
    if (found == currentBank->events.end()) {
        if (lstReported.insert(pEventName).second) {
            Log::Warning("Music: the sound bank has no event \"" + pEventName + "\"; it makes no sound");
        }
        return;
    }
    static const std::map<Action, Kind> kinds{{Action::Start, Kind::Start},     {Action::Stop, Kind::Stop},
                                              {Action::LayerOn, Kind::LayerOn}, {Action::LayerOff, Kind::LayerOff},
                                              {Action::Piano, Kind::Piano},     {Action::Cue, Kind::Cue}};
    // at() throws for an action missing from the map, so a new Action needs an entry there.
    Send({kinds.at(found->second.action), found->second.argument, nullptr});
}

void FluidMusicEngine::SetVolume(float pVolume) { volume.store(std::clamp(pVolume, 0.0f, 1.0f)); }

void FluidMusicEngine::Send(const MusicCommand& pCommand) {
    // A command that finds the queue full is dropped rather than waited for, and just the first
    // drop is logged.
    if (!commands.Push(pCommand) && lstReported.insert("#full").second) {
        Log::Warning("Music: too many events at once; some are dropped");
    }
}

void FluidMusicEngine::DrainCommands() {
    while (const auto command = commands.Pop()) {
        // Commands are taken out even without a sequencer; otherwise the queue would fill up.
        if (sequencer) sequencer->Apply(*command);
    }
}

void FluidMusicEngine::Render(float* pOut, int pFrames) {
    std::fill(pOut, pOut + 2 * pFrames, 0.0f);
    MixInto(pOut, pFrames);
}

void FluidMusicEngine::MixInto(float* pOut, int pFrames) {
    DrainCommands();
    if (!sequencer) return;
    const float target = volume.load(std::memory_order_relaxed);
    for (int done = 0; done < pFrames;) {
        // The scratch buffer holds 1024 stereo frames, so a request for 2500 is rendered as 1024,
        // 1024 and 452.
        const int frames = std::min(scratchFrames, pFrames - done);
        sequencer->Render(lstScratch.data(), frames);
        // The volume glides over the block so that a change never clicks.
        const float step = (target - renderedVolume) / static_cast<float>(frames);
        float* out = pOut + 2 * done;
        for (int i = 0; i < frames; ++i) {
            renderedVolume += step;
            out[2 * i] += lstScratch[2 * i] * renderedVolume;
            out[2 * i + 1] += lstScratch[2 * i + 1] * renderedVolume;
        }
        // Sets the exact target, so rounding in the repeated additions does not carry into the
        // next block.
        renderedVolume = target;
        done += frames;
    }
}
