#!/usr/bin/env python3
"""Writes a 16-bit PCM WAV file as IMA ADPCM (4 bits a sample, a quarter of
the bytes), which SDL_LoadWAV decodes: the browser build's interface sounds.

Usage: wav-adpcm.py INPUT.wav OUTPUT.wav
The last block is filled up with silence (SDL drops a block cut short), so
the output is up to one block longer. A sound the format cannot carry within
MIN_SNR decibels of the original (sharp clicks, noise) is copied as it is.
"""
import math
import shutil
import struct
import sys

STEPS = [7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88,
         97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658,
         724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660,
         4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818,
         18500, 20350, 22385, 24623, 27086, 29794, 32767]
INDEX_CHANGE = [-1, -1, -1, -1, 2, 4, 6, 8]
BLOCK_BYTES = 512  # per channel
MIN_SNR = 20.0


class Channel:
    def __init__(self):
        self.predictor = 0
        self.index = 0

    def encode(self, sample):
        step = STEPS[self.index]
        difference = sample - self.predictor
        nibble = 0
        if difference < 0:
            nibble = 8
            difference = -difference
        change = step >> 3
        for bit in (4, 2, 1):
            if difference >= step:
                nibble |= bit
                difference -= step
                change += step
            step >>= 1
        self.predictor += -change if nibble & 8 else change
        self.predictor = max(-32768, min(32767, self.predictor))
        self.index = max(0, min(88, self.index + INDEX_CHANGE[nibble & 7]))
        return nibble


def read_pcm(path):
    with open(path, 'rb') as source:
        data = source.read()
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        sys.exit(f'wav-adpcm: {path} is not a WAV file')
    chunks = {}
    at = 12
    while at + 8 <= len(data):
        name, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        chunks.setdefault(name, data[at + 8:at + 8 + size])
        at += 8 + size + (size & 1)
    if b'fmt ' not in chunks or b'data' not in chunks:
        sys.exit(f'wav-adpcm: {path} has no fmt or data chunk')
    tag, channels, rate = struct.unpack('<HHI', chunks[b'fmt '][:8])
    bits = struct.unpack('<H', chunks[b'fmt '][14:16])[0]
    if tag != 1 or bits != 16 or channels not in (1, 2):
        sys.exit(f'wav-adpcm: {path} is not 16-bit PCM in one or two channels')
    pcm = chunks[b'data']
    samples = struct.unpack(f'<{len(pcm) // 2}h', pcm[:len(pcm) // 2 * 2])
    return channels, rate, [samples[c::channels] for c in range(channels)]


def block_error(frames, start, index, count):
    """The squared error of the block's first samples, coded from step index pIndex."""
    coder = Channel()
    coder.predictor, coder.index = frames[start], index
    error = 0
    for sample in frames[start + 1:start + count]:
        coder.encode(sample)
        error += (sample - coder.predictor) ** 2
    return error


def encode(channels, frames):
    """The blocks: per channel a header (first sample, step index), then
    groups of 8 samples a channel, 4 bytes each, low nibble first. Each block
    starts from the step that suits its first samples best (a click needs a
    large one at once). Returns the bytes, the samples a block holds and the
    decoded samples."""
    per_block = (BLOCK_BYTES - 4) * 2 + 1
    count = len(frames[0])
    padded = -(-count // per_block) * per_block
    frames = [list(f) + [0] * (padded - count) for f in frames]
    coders = [Channel() for _ in range(channels)]
    decoded = [[] for _ in range(channels)]
    out = bytearray()
    for start in range(0, padded, per_block):
        for c, coder in enumerate(coders):
            coder.predictor = frames[c][start]
            coder.index = min(range(0, 89, 4), key=lambda i: block_error(frames[c], start, i, 48))
            decoded[c].append(coder.predictor)
            out += struct.pack('<hBB', coder.predictor, coder.index, 0)
        for group in range(start + 1, start + per_block, 8):
            for c, coder in enumerate(coders):
                nibbles = []
                for i in range(group, group + 8):
                    nibbles.append(coder.encode(frames[c][i]))
                    decoded[c].append(coder.predictor)
                out += bytes(nibbles[k] | nibbles[k + 1] << 4 for k in range(0, 8, 2))
    return out, per_block, [d[:count] for d in decoded]


def snr(frames, decoded):
    signal = sum(s * s for f in frames for s in f)
    noise = sum((a - b) ** 2 for f, d in zip(frames, decoded) for a, b in zip(f, d))
    return 10 * math.log10(signal / noise) if noise else float('inf')


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    channels, rate, frames = read_pcm(sys.argv[1])
    if not frames[0]:
        sys.exit(f'wav-adpcm: {sys.argv[1]} has no samples')
    data, per_block, decoded = encode(channels, frames)
    quality = snr(frames, decoded)
    if quality < MIN_SNR:
        shutil.copyfile(sys.argv[1], sys.argv[2])
        print(f'wav-adpcm: {sys.argv[1]} stays PCM (ADPCM would be {quality:.1f} dB from it)')
        return
    align = BLOCK_BYTES * channels
    fmt = struct.pack('<HHIIHHHH', 0x11, channels, rate, rate * align // per_block, align, 4, 2, per_block)
    fact = struct.pack('<I', len(frames[0]))
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'fact' + struct.pack('<I', 4) + fact
    body += b'data' + struct.pack('<I', len(data)) + data + (b'\0' if len(data) & 1 else b'')
    with open(sys.argv[2], 'wb') as out:
        out.write(b'RIFF' + struct.pack('<I', len(body)) + body)


if __name__ == '__main__':
    main()
