// tessary-make-intro: makes the intro video (assets/videoIntro.mp4): three
// seconds in which triangles pop in to form the logo's hexagon, paint drops
// fall under it and the name bounces in, over a short jingle in F major, the
// key of the drawing music. The pictures come from the app's own renderer;
// the sound from the General MIDI soundfont through FluidSynth.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/LibraryLook.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/FfmpegVideoEncoder.h"
#include "platform/sdl/FluidSynthesizer.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SoundLevel.h"

using namespace LibraryLook;

namespace {
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFramesPerSecond = 30;
constexpr double kSeconds = 3.0;
constexpr int kSoundRate = 48000;

// When things happen, in seconds.
constexpr float kTriangleStep = 0.045f;
// The last of the 24 triangles starts at 23 * 0.045 = 1.035 s and takes 0.35 s, so the first drop
// falls while the hexagon is still closing. The last drop starts at 1.63 s and lands at 2.08 s,
// after the name has begun to grow at 1.85 s.
constexpr float kDropsAt = 1.15f;
constexpr float kDropStep = 0.12f;
constexpr float kNameAt = 1.85f;

// F major, rising: the notes the triangles and the drops play.
const int kPentatonic[] = {65, 67, 69, 72, 74, 77, 79, 81, 84, 86};

// One note of the jingle: start and length in seconds, the rest as General MIDI numbers. Jingle
// has channels for programs 0, 8 and 12 only.
struct Note {
    double start;
    double length;
    int program;
    int key;
    int velocity;
};

// One colour per 60 degree sector, indexed by Sector, so there must be six.
const Color kHexagon[] = {Color::FromBytes(0xF2, 0x4B, 0x4B), Color::FromBytes(0xFF, 0xA6, 0x2B), Color::FromBytes(0xFF, 0xD9, 0x3D),
                          Color::FromBytes(0x4C, 0xC2, 0x6B), Color::FromBytes(0x3D, 0x8B, 0xF2), Color::FromBytes(0x9B, 0x6B, 0xD9)};

struct LatticeTriangle {
    Vector2 corners[3];
    Vector2 centre;
};

// The 24 triangles of a hexagon two triangles a side, on a triangle lattice.
std::vector<LatticeTriangle> Hexagon(float pSide) {
    const float rowHeight = pSide * std::sqrt(3.0f) / 2.0f;
    const float radius = 2.0f * pSide;
    // Lattice to plane: pA counts sides along x, pB counts rows, and each row is shifted by half a
    // side.
    auto vertex = [&](int pA, int pB) { return Vector2{pA * pSide + pB * pSide * 0.5f, pB * rowHeight}; };
    auto inside = [&](Vector2 pAt) {
        // The absolute values fold the six edges into two tests. The apothem is two rows high,
        // while centres lie a third or two thirds into a row, so none falls on the border where
        // rounding could decide.
        const float apothem = radius * std::sqrt(3.0f) / 2.0f;
        return std::fabs(pAt.y) < apothem && std::fabs(pAt.x) * std::sqrt(3.0f) / 2.0f + std::fabs(pAt.y) * 0.5f < apothem;
    };
    std::vector<LatticeTriangle> found;
    for (int b = -3; b < 3; ++b) {
        for (int a = -4; a < 4; ++a) {
            const Vector2 up[3] = {vertex(a, b), vertex(a + 1, b), vertex(a, b + 1)};
            const Vector2 down[3] = {vertex(a + 1, b), vertex(a + 1, b + 1), vertex(a, b + 1)};
            for (const Vector2* corners : {up, down}) {
                LatticeTriangle triangle{{corners[0], corners[1], corners[2]}, (corners[0] + corners[1] + corners[2]) * (1.0f / 3.0f)};
                if (inside(triangle.centre)) found.push_back(triangle);
            }
        }
    }
    // They pop in around the hexagon, sector by sector.
    std::sort(found.begin(), found.end(), [](const LatticeTriangle& pA, const LatticeTriangle& pB) {
        // Falling angle: starts at the left just above the x axis and runs clockwise with y up. No
        // centre lies on that axis, so the jump of atan2 between pi and -pi splits no triangle's
        // place.
        return std::atan2(pA.centre.y, pA.centre.x) > std::atan2(pB.centre.y, pB.centre.x);
    });
    return found;
}

int Sector(Vector2 pAt) {
    // atan2 gives -0.5 to 0.5 of a turn; adding 1 keeps fmod positive. A centre at -30 degrees
    // becomes 0.917, times 6 is 5.5, so sector 5; one at 30 degrees gives sector 0.
    const float turn = std::atan2(pAt.y, pAt.x) / (2.0f * 3.14159265f) + 1.0f;
    return static_cast<int>(std::fmod(turn, 1.0f) * 6.0f) % 6;
}

void AddTriangles(Scene& pScene, std::vector<Note>& pNotes) {
    const std::vector<LatticeTriangle> triangles = Hexagon(1.05f);
    const Vector2 centre{0, 1.1f};
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const LatticeTriangle& triangle = triangles[i];
        Object& object = pScene.CreateObject("Triangle");
        object.localPosition = {centre.x + triangle.centre.x, centre.y + triangle.centre.y, 0};
        // Zero width and height hide the triangle until its delayed tween starts.
        object.localScale = {0, 0, 1};
        SpriteRenderer& shape = object.AddComponent<SpriteRenderer>();
        // A hair smaller than the cell, so that the white between them shows the lattice.
        for (const Vector2& corner : triangle.corners) shape.polygon.push_back((corner - triangle.centre) * 0.92f);
        shape.color = kHexagon[Sector(triangle.centre)];
        TweenOptions options;
        options.time = 0.35f;
        options.delay = kTriangleStep * static_cast<float>(i);
        // easeOutBack overshoots the target and settles back, which makes the pop.
        options.easeType = EaseType::easeOutBack;
        pScene.Tweens().ScaleTo(object, {1, 1, 1}, options);
        // Every second triangle plays, 12 notes in all, each starting with its triangle's tween.
        // The scale has ten notes, so triangles 20 and 22 wrap round to its first two.
        if (i % 2 == 0) pNotes.push_back({options.delay, 0.25, 12, kPentatonic[(i / 2) % 10], 58});
    }
}

void AddDrops(Object& pCanvas, std::vector<Note>& pNotes) {
    Scene& scene = *pCanvas.GetScene();
    for (int i = 0; i < 5; ++i) {
        Object& drop = AddAt(pCanvas, "imgPaintDrop", {0.5f, 0.5f}, {70, 70}, {-300.0f + 150.0f * i, 900, 0});
        Image& image = drop.AddComponent<Image>();
        image.shape = Image::Shape::Ellipse;
        // Uses the first five entries of kPaint, one per drop.
        image.color = kPaint[i];
        TweenOptions fall;
        fall.time = 0.45f;
        fall.delay = kDropsAt + kDropStep * static_cast<float>(i);
        // The target is in the canvas's space like the start position, so x stays the same and
        // only y changes.
        fall.isLocal = true;
        fall.easeType = EaseType::easeOutBack;
        scene.Tweens().MoveTo(drop, {-300.0f + 150.0f * i, -560, 0}, fall);
        // Sounds 0.3 s into the 0.45 s fall, near the landing rather than the start. The drops
        // take the upper five notes, 77 to 86, so the first is heard at 1.45 s and the last at
        // 1.93 s.
        pNotes.push_back({fall.delay + 0.3, 0.4, 8, kPentatonic[5 + i], 80});
    }
}

void AddName(Object& pCanvas) {
    Object& word = AddAt(pCanvas, "panLogo", {0.5f, 0.5f}, {1400, 300}, {0, -360, 0});
    word.localScale = {0, 0, 1};
    AddLogoWord(word, kInk).fontSize = 230;
    TweenOptions options;
    options.time = 0.5f;
    options.delay = kNameAt;
    options.easeType = EaseType::easeOutBack;
    pCanvas.GetScene()->Tweens().ScaleTo(word, {1, 1, 1}, options);
}

// Builds the pictures and collects the notes in one pass, so that both use the same delays and
// changing a time constant moves them together. The list need not be in time order, because Jingle
// looks through all of it for each block.
std::vector<Note> BuildIntro(Scene& pScene) {
    std::vector<Note> notes;
    Camera& camera = pScene.CreateObject("MainCamera").AddComponent<Camera>();
    camera.orthographicSize = 5.0f;
    camera.background = Color::White();
    AddTriangles(pScene, notes);
    Object& canvasObject = pScene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().referenceResolution = {2048, 1536};
    AddDrops(canvasObject, notes);
    AddName(canvasObject);
    // The name lands on the tonic chord, on a piano.
    for (int key : {53, 65, 69, 72, 77}) notes.push_back({kNameAt, 0.9, 0, key, 84});
    return notes;
}

// The notes rendered to mono, each program on its own channel.
std::vector<float> Jingle(const std::vector<Note>& pNotes) {
    std::vector<float> out;
    auto synth = FluidSynthesizer::Create(FluidSynthesizer::SoundFontPath(), kSoundRate);
    // An empty result tells main that there is no synthesizer; it then writes a silent track.
    if (!synth) return out;
    synth->SetGain(0.7f);
    synth->SetReverb(0.5, 0.4, 0.8, 0.5);
    const int programs[] = {0, 8, 12};
    for (int channel = 0; channel < 3; ++channel) synth->Program(channel, 0, programs[channel]);
    // Every program other than 0 and 8 lands on channel 2 and sounds as program 12, so a new
    // program needs an entry both here and in the list above.
    auto channelOf = [&](int pProgram) { return pProgram == 0 ? 0 : pProgram == 8 ? 1 : 2; };
    const int total = static_cast<int>(kSeconds * kSoundRate);
    out.resize(static_cast<std::size_t>(total));
    std::vector<float> block(2 * 64);
    for (int at = 0; at < total; at += 64) {
        for (const Note& note : pNotes) {
            // Notes start at the edge of the 64-frame block that holds them, at most 1.3 ms early:
            // the chord at 1.85 s is sample 88800 and starts with the block at 88768.
            const int on = static_cast<int>(note.start * kSoundRate);
            const int off = static_cast<int>((note.start + note.length) * kSoundRate);
            if (on >= at && on < at + 64) synth->NoteOn(channelOf(note.program), note.key, note.velocity);
            if (off >= at && off < at + 64) synth->NoteOff(channelOf(note.program), note.key);
        }
        synth->Render(block.data(), 64);
        for (int i = 0; i < 64 && at + i < total; ++i) out[at + i] = 0.5f * (block[2 * i] + block[2 * i + 1]);
    }
    // A short fade, so that the end does not click.
    const int fade = kSoundRate / 5;
    // Runs backwards from the end: the last sample becomes 0, the one 0.1 s before it is halved.
    // The chord is released at 2.75 s, just before this fade begins at 2.8 s.
    for (int i = 0; i < fade; ++i) out[total - 1 - i] *= static_cast<float>(i) / fade;
    return out;
}

// As loud as the app's own clips, so that the start is not quieter than the taps that follow.
void MatchClips(std::vector<float>& pSound) {
    const double target = SoundLevel::ClipsLevel(std::filesystem::path(TESSARY_SOURCE_ASSETS) / "Sounds", kSoundRate);
    const double level = SoundLevel::LoudestRms(pSound, kSoundRate);
    // Without a measured level on both sides there is no ratio to apply, and the division and
    // logarithms below would fail on zero.
    if (target <= 0.0 || level <= 0.0) return;
    float peak = 0.0f;
    for (float sample : pSound) peak = std::max(peak, std::fabs(sample));
    // Never to clipping: below full scale with a little room.
    const double gain = std::min(target / level, 0.95 / std::max(1e-6, static_cast<double>(peak)));
    // With a target of 0.1, a level of 0.05 and a peak of 0.6, matching asks for a gain of 2 but
    // the peak allows only 0.95 / 0.6 = 1.58. The jingle then stays quieter than the clips, which
    // the printed levels show.
    for (float& sample : pSound) sample = static_cast<float>(sample * gain);
    std::cout << "tessary-make-intro: jingle at " << 20.0 * std::log10(level * gain) << " dBFS, the clips at " << 20.0 * std::log10(target)
              << " dBFS\n";
}
}  // namespace

int main(int pArgc, char** pArgv) {
    const std::filesystem::path file = pArgc > 1 ? std::filesystem::path(pArgv[1]) : std::filesystem::path(TESSARY_SOURCE_ASSETS) / "videoIntro.mp4";
    HeadlessPlatform platform;
    auto display = SdlDisplay::OpenOffscreen(kWidth, kHeight);
    if (!display) return 1;
    // The scene gets a raw pointer to the platform's clock, so the platform is declared first and
    // outlives it.
    Scene scene("intro", platform.Services().clock.get());
    const std::vector<Note> notes = BuildIntro(scene);
    FfmpegVideoEncoder::Settings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.framesPerSecond = kFramesPerSecond;
    settings.soundRate = kSoundRate;
    std::string error;
    auto encoder = FfmpegVideoEncoder::Create(file, settings, error);
    if (!encoder) {
        std::cerr << "tessary-make-intro: " << file.string() << ": " << error << '\n';
        return 1;
    }
    const int frames = static_cast<int>(kSeconds * kFramesPerSecond);
    // Time moves only by the Advance at the end of each pass, so slow rendering does not change
    // the motion. The 90 pictures show 0 s to 89 / 30 = 2.97 s.
    for (int i = 0; i < frames; ++i) {
        scene.RunFrame();
        display->Render(scene);
        const auto picture = display->ReadFrame();
        if (!picture || !encoder->AddPicture(*picture)) {
            std::cerr << "tessary-make-intro: cannot encode frame " << i << '\n';
            return 1;
        }
        platform.Clock().Advance(1.0 / kFramesPerSecond);
    }
    std::vector<float> sound = Jingle(notes);
    MatchClips(sound);
    if (sound.empty()) std::cerr << "tessary-make-intro: no soundfont; the video has a silent track\n";
    // The silent track has the same 144000 samples as a jingle would, matching the three seconds
    // of pictures.
    encoder->SetSound(sound.empty() ? std::vector<float>(static_cast<std::size_t>(kSeconds * kSoundRate)) : sound);
    if (!encoder->Finish(error)) {
        std::cerr << "tessary-make-intro: " << error << '\n';
        return 1;
    }
    std::cout << file.string() << ": " << frames << " frames, " << std::filesystem::file_size(file) << " bytes\n";
    return 0;
}
