// tessary-soundfont-cut SOUNDFONT BANK OUTPUT: writes the soundfont with only
// the presets the sound bank plays (the browser build's music).
#include <fstream>
#include <iostream>
#include <sstream>

#include "services/music/SoundBankReader.h"
#include "services/music/SoundFontSubset.h"

// Reads a whole soundfont into memory, cuts it down to the presets a sound bank uses and writes
// the result. The output is opened only after the cut has succeeded, so bad input leaves an
// existing output file as it was.
int main(int pCount, char** pArguments) {
    if (pCount != 4) {
        std::cerr << "Usage: tessary-soundfont-cut SOUNDFONT BANK OUTPUT\n";
        return 2;
    }
    std::ifstream in(pArguments[1], std::ios::binary);
    std::ostringstream font;
    font << in.rdbuf();
    // A failed open marks the stream as failed and leaves nothing to copy, so the test can wait
    // until after the copy.
    if (!in) {
        std::cerr << "tessary-soundfont-cut: cannot read " << pArguments[1] << '\n';
        return 1;
    }
    const auto bank = SoundBankReader::ReadFile(pArguments[2]);
    if (!bank) {
        std::cerr << "tessary-soundfont-cut: cannot read the sound bank " << pArguments[2] << '\n';
        return 1;
    }
    std::string error;
    const auto cut = SoundFontSubset::Cut(font.str(), SoundFontSubset::PresetsOf(*bank), error);
    if (!cut) {
        std::cerr << "tessary-soundfont-cut: " << pArguments[1] << ": " << error << '\n';
        return 1;
    }
    std::ofstream out(pArguments[3], std::ios::binary);
    out << *cut;
    // Flushing pushes out the buffered bytes, so a full disk shows up here, before success is
    // reported.
    if (!out.flush()) {
        std::cerr << "tessary-soundfont-cut: cannot write " << pArguments[3] << '\n';
        return 1;
    }
    std::cout << pArguments[3] << ": " << cut->size() << " bytes (from " << font.str().size() << ")\n";
    return 0;
}
