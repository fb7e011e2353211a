/*
 * Builds a smaller SF2 file by following references from presets to instruments to samples and
 * copying only what the requested keys reach. PresetsOf gathers those keys from a sound bank. Cut
 * splits the font into its chunks, narrows the keys level by level with PlayingBags, renumbers
 * what remains and has CopyZones write the new tables. All data stays as raw bytes in strings, so
 * Consistent has to pass before the tables are walked, since the reading helpers do no bounds
 * checks. A font that cannot be cut yields no value and a message in pError.
 */
#include "services/music/SoundFontSubset.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "services/music/SoundBank.h"

namespace {
constexpr int kDrumBank = 128;
// Instrument and sample generators point to the level below: a preset zone names an instrument, an
// instrument zone names a sample.
constexpr int kGeneratorInstrument = 41;
constexpr int kGeneratorSample = 53;
constexpr int kGeneratorKeyRange = 43;
// Zero sample points the format asks for after each sample.
constexpr std::uint32_t kSamplePadding = 46;

// SF2 numbers are stored lowest byte first, so the bytes are joined from the last to the first,
// whatever the machine's own order: 10 02 00 00 (hex) gives 0x210, or 528. The cast to unsigned
// char keeps bytes above 0x7f from turning negative. The caller makes sure that four bytes exist
// at pAt.
std::uint32_t Read32(const std::string& pBytes, std::size_t pAt) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(pBytes[pAt + i]);
    return value;
}
std::uint16_t Read16(const std::string& pBytes, std::size_t pAt) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(pBytes[pAt]) | static_cast<unsigned char>(pBytes[pAt + 1]) << 8);
}
// Overwrites bytes in place and never grows the string, so callers first make room with
// placeholder bytes.
void Write32(std::string& pBytes, std::size_t pAt, std::uint32_t pValue) {
    for (int i = 0; i < 4; ++i) pBytes[pAt + i] = static_cast<char>(pValue >> (8 * i) & 0xff);
}
void Write16(std::string& pBytes, std::size_t pAt, std::uint16_t pValue) {
    pBytes[pAt] = static_cast<char>(pValue & 0xff);
    pBytes[pAt + 1] = static_cast<char>(pValue >> 8);
}

// The sub-chunks of a LIST chunk's body, by id.
std::map<std::string, std::string> Chunks(const std::string& pBody) {
    std::map<std::string, std::string> chunks;
    // The body begins with the list's own four-letter type, hence the start at 4.
    for (std::size_t at = 4; at + 8 <= pBody.size();) {
        const std::uint32_t size = Read32(pBody, at + 4);
        // A size running past the body ends the scan. The chunks found so far are kept, and Cut
        // reports a required one that is missing.
        if (at + 8 + size > pBody.size()) break;
        chunks[pBody.substr(at, 4)] = pBody.substr(at + 8, size);
        // Chunks start at even offsets and the stored size leaves out the pad byte: a size of 5
        // advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return chunks;
}

// The size field is filled in before the pad byte is added, so it counts the body alone, as Chunks
// expects when reading.
std::string Chunk(const std::string& pId, const std::string& pBody) {
    std::string chunk = pId + std::string(4, '\0') + pBody;
    Write32(chunk, 4, static_cast<std::uint32_t>(pBody.size()));
    if (pBody.size() & 1) chunk += '\0';
    return chunk;
}

// Fixed-size records of a pdta chunk.
struct Table {
    std::string bytes;
    std::size_t size;
    // Rounds down, so an incomplete record at the end is not counted.
    std::size_t Count() const { return bytes.size() / size; }
    std::string Record(std::size_t pIndex) const { return bytes.substr(pIndex * size, size); }
};

// One zone list (presets or instruments): headers, bags, modulators, generators.
struct Zones {
    // The last header and the last bag are terminal records: they only mark where the range of the
    // one before them ends. A bag holds two numbers, its first generator and its first modulator.
    Table headers, bags, modulators, generators;
    std::size_t bagField;  // where a header holds its first bag
};

using Keys = std::set<int>;
// The bags kept of each header kept, in header order.
using Kept = std::map<std::size_t, std::vector<std::size_t>>;

std::size_t FirstBag(const Zones& pZones, std::size_t pHeader) { return Read16(pZones.headers.Record(pHeader), pZones.bagField); }
// Reads the following header, so pHeader must not be the terminal one.
std::size_t EndBag(const Zones& pZones, std::size_t pHeader) { return Read16(pZones.headers.Record(pHeader + 1), pZones.bagField); }

// The value of generator pId in pBag, if the bag has one.
std::optional<std::uint16_t> Generator(const Zones& pZones, std::size_t pBag, int pId) {
    // A bag's generators run up to the first one of the next bag; the first match wins.
    for (std::size_t g = Read16(pZones.bags.Record(pBag), 0); g < Read16(pZones.bags.Record(pBag + 1), 0); ++g) {
        const std::string generator = pZones.generators.Record(g);
        if (Read16(generator, 0) == pId) return Read16(generator, 2);
    }
    return std::nullopt;
}

// The keys of pKeys inside the range a zone's key range generator gives (low byte, high byte).
Keys InRange(const Keys& pKeys, std::optional<std::uint16_t> pRange) {
    if (!pRange) return pKeys;
    const int low = *pRange & 0xff;
    const int high = *pRange >> 8;
    // Both ends are included: the value 0x3C30 means keys 48 to 60, so 47, 48, 60 and 61 are
    // reduced to 48 and 60.
    return {pKeys.lower_bound(low), pKeys.upper_bound(high)};
}

// The zones of header pHeader that sound for one of pKeys (a leading global
// zone always stays, its key range the default of the others); what they
// point to through pPointer gathers the keys it is reached with.
std::vector<std::size_t> PlayingBags(const Zones& pZones, std::size_t pHeader, const Keys& pKeys, int pPointer,
                                     std::map<std::uint16_t, Keys>& pReached) {
    std::vector<std::size_t> bags;
    std::optional<std::uint16_t> globalRange;
    for (std::size_t bag = FirstBag(pZones, pHeader); bag < EndBag(pZones, pHeader); ++bag) {
        const auto pointer = Generator(pZones, bag, pPointer);
        const auto range = Generator(pZones, bag, kGeneratorKeyRange);
        if (!pointer) {
            // A zone that points to nothing counts as global only in first place; elsewhere it is
            // dropped.
            if (bag == FirstBag(pZones, pHeader)) {
                globalRange = range;
                bags.push_back(bag);
            }
            continue;
        }
        const Keys keys = InRange(InRange(pKeys, globalRange), range);
        // Only keys decide here. Zones that differ by velocity alone are all kept, so loud and
        // soft notes keep their own samples.
        if (keys.empty()) continue;
        bags.push_back(bag);
        // Keys add up over calls: an instrument shared by two presets ends up with the keys of
        // both.
        pReached[*pointer].insert(keys.begin(), keys.end());
    }
    return bags;
}

// Copies the headers and zones of pKeep; pRemap renumbers the generator
// pPointer that names the level below (instrument or sample).
void CopyZones(const Zones& pFrom, const Kept& pKeep, int pPointer, const std::map<std::uint16_t, std::uint16_t>& pRemap,
               Zones& pTo, const std::string& pTerminal) {
    for (const auto& [header, bags] : pKeep) {
        std::string record = pFrom.headers.Record(header);
        // The number of bags written so far is the index the next one will get, so this must
        // happen before the header's own bags are appended. Generators and modulators are numbered
        // the same way below.
        Write16(record, pFrom.bagField, static_cast<std::uint16_t>(pTo.bags.Count()));
        pTo.headers.bytes += record;
        for (const std::size_t bag : bags) {
            const std::string bagRecord = pFrom.bags.Record(bag);
            const std::string nextBag = pFrom.bags.Record(bag + 1);
            std::string copied(4, '\0');
            Write16(copied, 0, static_cast<std::uint16_t>(pTo.generators.Count()));
            Write16(copied, 2, static_cast<std::uint16_t>(pTo.modulators.Count()));
            pTo.bags.bytes += copied;
            for (std::size_t g = Read16(bagRecord, 0); g < Read16(nextBag, 0); ++g) {
                std::string generator = pFrom.generators.Record(g);
                // at() throws for a number without an entry. PlayingBags records the pointer of
                // each zone it keeps, and pRemap is built from those records.
                if (Read16(generator, 0) == pPointer) Write16(generator, 2, pRemap.at(Read16(generator, 2)));
                pTo.generators.bytes += generator;
            }
            for (std::size_t m = Read16(bagRecord, 2); m < Read16(nextBag, 2); ++m) pTo.modulators.bytes += pFrom.modulators.Record(m);
        }
    }
    // Closes each table with its terminal record, without which the last header and the last bag
    // would have no end. The name is padded with zeros to the full record size.
    std::string terminal = pTerminal;
    terminal.resize(pFrom.headers.size, '\0');
    Write16(terminal, pFrom.bagField, static_cast<std::uint16_t>(pTo.bags.Count()));
    pTo.headers.bytes += terminal;
    std::string lastBag(4, '\0');
    Write16(lastBag, 0, static_cast<std::uint16_t>(pTo.generators.Count()));
    Write16(lastBag, 2, static_cast<std::uint16_t>(pTo.modulators.Count()));
    pTo.bags.bytes += lastBag;
    pTo.modulators.bytes += std::string(pFrom.modulators.size, '\0');
    pTo.generators.bytes += std::string(pFrom.generators.size, '\0');
}

// The position in the list becomes the new number: kept 3, 7 and 12 become 0, 1 and 2. Records
// must therefore be written in the order of pKept.
std::map<std::uint16_t, std::uint16_t> Renumbered(const std::vector<std::size_t>& pKept) {
    std::map<std::uint16_t, std::uint16_t> numbers;
    for (std::size_t i = 0; i < pKept.size(); ++i) numbers[static_cast<std::uint16_t>(pKept[i])] = static_cast<std::uint16_t>(i);
    return numbers;
}

// Every header names a bag and every bag stays inside the generators and modulators.
bool Consistent(const Zones& pZones) {
    // One real header and the terminal one are the least that can be walked.
    if (pZones.headers.Count() < 2 || pZones.bags.Count() < 1) return false;
    for (std::size_t h = 0; h < pZones.headers.Count(); ++h) {
        if (Read16(pZones.headers.Record(h), pZones.bagField) >= pZones.bags.Count()) return false;
    }
    for (std::size_t b = 0; b < pZones.bags.Count(); ++b) {
        const std::string bag = pZones.bags.Record(b);
        // An index equal to the count is accepted, as it can still mark the end of a range.
        if (Read16(bag, 0) > pZones.generators.Count() || Read16(bag, 2) > pZones.modulators.Count()) return false;
    }
    return true;
}
}  // namespace

SoundFontSubset::Presets SoundFontSubset::PresetsOf(const SoundBank& pBank) {
    Presets presets;
    // Asking for a sound creates its entry, so a track without notes still lists its preset, with
    // no keys.
    auto keys = [&](const SoundBank::Sound& pSound) -> std::set<int>& { return presets[{pSound.bank, pSound.program}]; };
    for (const auto& track : pBank.lstTracks) {
        auto& played = keys(track.sound);
        for (const auto& note : track.lstNotes) played.insert(note.key);
    }
    for (const auto& cue : pBank.lstCues) {
        auto& played = keys(cue.sound);
        for (const auto& note : cue.lstNotes) played.insert(note.key);
    }
    if (pBank.piano.present) {
        auto& played = keys(pBank.piano.sound);
        // The piano's notes are chosen while the music plays, so its whole range is kept, both
        // ends included: 65 to 89 makes 25 keys.
        for (int key = pBank.piano.lowKey; key <= pBank.piano.highKey; ++key) played.insert(key);
    }
    return presets;
}

std::optional<std::string> SoundFontSubset::Cut(const std::string& pFont, const Presets& pKeep, std::string& pError) {
    if (pFont.size() < 12 || pFont.compare(0, 4, "RIFF") != 0 || pFont.compare(8, 4, "sfbk") != 0) {
        pError = "not an SF2 soundfont";
        return std::nullopt;
    }
    std::map<std::string, std::string> lists;
    for (std::size_t at = 12; at + 12 <= pFont.size();) {
        const std::uint32_t size = Read32(pFont, at + 4);
        // Anything other than a complete LIST chunk ends the scan; a required list not found by
        // then is reported below.
        if (pFont.compare(at, 4, "LIST") != 0 || at + 8 + size > pFont.size()) break;
        // The stored body still begins with its type, which Chunks skips and the final assembly
        // reuses for INFO.
        lists[pFont.substr(at + 8, 4)] = pFont.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    if (!lists.count("INFO") || !lists.count("sdta") || !lists.count("pdta")) {
        pError = "the soundfont lacks its INFO, sdta or pdta list";
        return std::nullopt;
    }
    const auto sdta = Chunks(lists["sdta"]);
    auto pdta = Chunks(lists["pdta"]);
    for (const char* id : {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"}) {
        if (!pdta.count(id)) {
            pError = std::string("the soundfont has no ") + id + " chunk";
            return std::nullopt;
        }
    }
    // Without a smpl chunk this is an empty string, and a sample that claims any data then fails
    // the range check further down.
    const std::string& smpl = sdta.count("smpl") ? sdta.at("smpl") : std::string();
    // The numbers are the record sizes SF2 sets for each table, then the offset of the first bag's
    // index in a header.
    Zones presets{{pdta["phdr"], 38}, {pdta["pbag"], 4}, {pdta["pmod"], 10}, {pdta["pgen"], 4}, 24};
    Zones instruments{{pdta["inst"], 22}, {pdta["ibag"], 4}, {pdta["imod"], 10}, {pdta["igen"], 4}, 20};
    const Table samples{pdta["shdr"], 46};
    if (!Consistent(presets) || !Consistent(instruments) || samples.Count() < 1) {
        pError = "the soundfont's preset or instrument tables are damaged";
        return std::nullopt;
    }

    // What the synthesizer plays for each asked preset: the preset itself, or
    // when the font lacks it the bank 0 and drum bank presets of its program.
    std::map<std::pair<int, int>, std::size_t> headerOf;
    for (std::size_t p = 0; p + 1 < presets.headers.Count(); ++p) {
        const std::string record = presets.headers.Record(p);
        // The map is keyed by bank, then program. emplace keeps the first preset when two share
        // the same pair.
        headerOf.emplace(std::pair<int, int>{Read16(record, 22), Read16(record, 20)}, p);
    }
    std::map<std::size_t, Keys> presetKeys;
    for (const auto& [preset, keys] : pKeep) {
        std::vector<std::pair<int, int>> played{preset};
        // If (8, 30) is absent, (0, 30) and (128, 30) are tried instead. Those the font lacks as
        // well are passed over without an error.
        if (!headerOf.count(preset)) played = {{0, preset.second}, {kDrumBank, preset.second}};
        for (const auto& one : played) {
            // Keys are merged because several requested presets can fall back to the same header.
            if (const auto found = headerOf.find(one); found != headerOf.end()) presetKeys[found->second].insert(keys.begin(), keys.end());
        }
    }

    std::map<std::uint16_t, Keys> instrumentKeys;
    Kept keptPresets;
    // All presets are walked before any instrument, since an instrument's zones can be chosen only
    // once its full set of keys is known.
    for (const auto& [header, keys] : presetKeys) keptPresets[header] = PlayingBags(presets, header, keys, kGeneratorInstrument, instrumentKeys);
    std::map<std::uint16_t, Keys> sampleKeys;
    Kept keptInstruments;
    for (const auto& [instrument, keys] : instrumentKeys) {
        // The last header is the terminal record, not an instrument, hence the + 1.
        if (std::size_t{instrument} + 1 >= instruments.headers.Count()) {
            pError = "a preset names an instrument the soundfont lacks";
            return std::nullopt;
        }
        keptInstruments[instrument] = PlayingBags(instruments, instrument, keys, kGeneratorSample, sampleKeys);
    }
    std::vector<std::size_t> keptSamples;
    for (const auto& reached : sampleKeys) keptSamples.push_back(reached.first);
    // Stereo halves travel together.
    for (std::size_t i = 0; i < keptSamples.size(); ++i) {
        // The list grows while it is walked, so appended partners pass through this check too.
        if (keptSamples[i] + 1 >= samples.Count()) {
            pError = "an instrument names a sample the soundfont lacks";
            return std::nullopt;
        }
        const std::uint16_t link = Read16(samples.Record(keptSamples[i]), 42);
        const std::uint16_t type = Read16(samples.Record(keptSamples[i]), 44);
        // Types 2 and 4 are the right and left halves of a stereo pair, and the link names the
        // other half. The search keeps a pair from adding each other endlessly.
        if ((type == 2 || type == 4) && std::size_t{link} + 1 < samples.Count() &&
            std::find(keptSamples.begin(), keptSamples.end(), std::size_t{link}) == keptSamples.end()) {
            keptSamples.push_back(link);
        }
    }
    std::vector<std::size_t> instrumentOrder;
    for (const auto& kept : keptInstruments) instrumentOrder.push_back(kept.first);
    const auto instrumentNumbers = Renumbered(instrumentOrder);
    // Numbered only after the stereo partners have joined, so that they get numbers too.
    const auto sampleNumbers = Renumbered(keptSamples);

    Zones newPresets{{"", 38}, {"", 4}, {"", 10}, {"", 4}, 24};
    Zones newInstruments{{"", 22}, {"", 4}, {"", 10}, {"", 4}, 20};
    CopyZones(presets, keptPresets, kGeneratorInstrument, instrumentNumbers, newPresets, "EOP");
    CopyZones(instruments, keptInstruments, kGeneratorSample, sampleNumbers, newInstruments, "EOI");

    std::string newSamples;
    std::string newShdr;
    for (const std::size_t s : keptSamples) {
        std::string record = samples.Record(s);
        const std::uint32_t start = Read32(record, 20);
        const std::uint32_t end = Read32(record, 24);
        // Positions count sample points of two bytes each; the 64-bit factor keeps the doubling
        // from overflowing.
        if (start > end || 2ull * end > smpl.size()) {
            pError = "a sample lies outside the soundfont's sample data";
            return std::nullopt;
        }
        const std::uint32_t moved = static_cast<std::uint32_t>(newSamples.size() / 2);
        newSamples += smpl.substr(2ull * start, 2ull * (end - start));
        newSamples += std::string(2 * kSamplePadding, '\0');
        // Start, end and both loop points shift by the same distance. After a first sample of 500
        // points and 46 of padding, a sample at 1000 to 1500 looping from 1100 to 1400 moves to
        // 546 to 1046, looping from 646 to 946.
        for (const std::size_t field : {std::size_t{20}, std::size_t{24}, std::size_t{28}, std::size_t{32}}) Write32(record, field, Read32(record, field) - start + moved);
        const std::uint16_t link = Read16(record, 42);
        if (const auto found = sampleNumbers.find(link); found != sampleNumbers.end()) Write16(record, 42, found->second);
        newShdr += record;
    }
    std::string terminal = "EOS";
    terminal.resize(46, '\0');
    newShdr += terminal;

    const std::string pdtaBody = "pdta" + Chunk("phdr", newPresets.headers.bytes) + Chunk("pbag", newPresets.bags.bytes) +
                                 Chunk("pmod", newPresets.modulators.bytes) + Chunk("pgen", newPresets.generators.bytes) +
                                 Chunk("inst", newInstruments.headers.bytes) + Chunk("ibag", newInstruments.bags.bytes) +
                                 Chunk("imod", newInstruments.modulators.bytes) + Chunk("igen", newInstruments.generators.bytes) +
                                 Chunk("shdr", newShdr);
    // INFO is copied whole with its type already in front, while the other two lists get theirs
    // here. Only smpl is carried over from the sample data list.
    const std::string body = "sfbk" + Chunk("LIST", lists["INFO"]) + Chunk("LIST", "sdta" + Chunk("smpl", newSamples)) +
                             Chunk("LIST", pdtaBody);
    return Chunk("RIFF", body);
}
