/*
 * Checks the sound manager on two setups. SoundScene uses the headless platform, which records
 * plays in a list, and moves a virtual clock by hand, so intervals and clip ends are exact without
 * waiting. ClipFolder swaps in the SDL clip player on a real file in the platform's data folder,
 * to test loading by name. In both, a sound that plays shows up as an object named "TempAudio",
 * which the Emitters helpers count.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlClipAudio.h"
#include "platform/sdl/SdlResources.h"
#include "services/SoundManager.h"

namespace {

// A main scene with a camera and the sound manager, run frame by frame on the virtual clock.
struct SoundScene {
    // Declared before the scene, which takes its clock: members are built in this order and
    // destroyed in reverse, so the clock outlives the scene.
    HeadlessPlatform platform;
    Scene scene{"main", platform.Services().clock.get()};
    Object& camera = scene.CreateObject("Main Camera");
    SoundManager& manager = scene.CreateObject("SoundManager").AddComponent<SoundManager>();

    SoundScene() {
        camera.AddComponent<Camera>();
        // Away from the origin, so that an emitter at the camera differs from one left at the
        // world's zero point.
        camera.SetPosition({3, 4, -10});
        platform.Audio().clipLength = 1.5f;
        Frame(0.0);
    }
    // The clock moves before the frame runs, so the frame already sees the new time.
    void Frame(double pSeconds) {
        platform.Clock().Advance(pSeconds);
        scene.RunFrame();
    }
    std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const auto& play : platform.Audio().lstPlays) names.push_back(play.clip);
        return names;
    }
    // Looks only at direct children of the root, where positioned sounds go, and of the camera,
    // where the others go. Each comparison adds 1 or 0.
    int Emitters() {
        int count = 0;
        for (const auto& child : scene.Root().Children()) count += child->name == "TempAudio";
        for (const auto& child : camera.Children()) count += child->name == "TempAudio";
        return count;
    }
};

}  // namespace

TEST(SoundManager, SameClipWithinTheIntervalPlaysOnce) {
    struct Case {
        const char* second;
        double gap;
        int plays;
    };
    // The gap is the time between the two plays. The same clip is still held back after 0.4 s and
    // plays again after 0.45 s, while a different clip is not held back even after 0.1 s.
    const Case cases[] = {
        {"Sounds/ThumbnailTap", 0.1, 1},
        {"Sounds/ThumbnailTap", 0.4, 1},
        {"Sounds/ThumbnailTap", 0.45, 2},
        {"Sounds/DashboardClick", 0.1, 2},
    };
    for (const auto& c : cases) {
        SoundScene s;
        s.Frame(1.0);
        const AudioClip tap("Sounds/ThumbnailTap", 0.2f);
        s.manager.PlaySound(tap);
        s.Frame(c.gap);
        const float length = s.manager.PlaySound(AudioClip(c.second, 0.2f));
        // A play that is held back still returns the clip's length, so a caller that waits for the
        // sound behaves the same either way.
        EXPECT_FLOAT_EQ(length, 0.2f);
        EXPECT_EQ(static_cast<int>(s.Played().size()), c.plays) << c.second << " after " << c.gap;
    }
}

TEST(SoundManager, TwoDimensionalEmitterFollowsTheCameraAndLivesAsLongAsItsClip) {
    SoundScene s;
    s.manager.PlaySound(AudioClip("Sounds/Success", 1.5f));
    Object* emitter = s.manager.LastOneShotAudioCreated();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->name, "TempAudio");
    EXPECT_EQ(emitter->Parent(), &s.camera);
    EXPECT_EQ(emitter->localPosition, Vector3::Zero());
    EXPECT_FALSE(s.platform.Audio().lstPlays.at(0).positioned);

    // The clip lasts 1.5 s: at 1.4 s the emitter is still there, at 1.6 s it is gone and the
    // manager's pointer to it reads null, so a pointer kept from before must not be used any more.
    s.Frame(1.4);
    EXPECT_EQ(s.Emitters(), 1);
    s.Frame(0.2);
    EXPECT_EQ(s.Emitters(), 0);
    EXPECT_EQ(s.manager.LastOneShotAudioCreated(), nullptr);
}

TEST(SoundManager, PositionedPlayStaysAtItsWorldPosition) {
    SoundScene s;
    s.manager.PlaySoundAt(AudioClip("Sounds/CameraShutter", 0.5f), {1, 2, 0});
    Object* emitter = s.manager.LastOneShotAudioCreated();
    ASSERT_NE(emitter, nullptr);
    // Hangs on the root and not on the camera, so later camera moves do not carry it along.
    EXPECT_EQ(emitter->Parent(), &s.scene.Root());
    EXPECT_EQ(emitter->Position(), (Vector3{1, 2, 0}));
    const auto& play = s.platform.Audio().lstPlays.at(0);
    EXPECT_TRUE(play.positioned);
    EXPECT_EQ(play.position, (Vector3{1, 2, 0}));
}

TEST(SoundManager, SuccessAndErrorPlayTheirJingles) {
    SoundScene s;
    s.manager.generalSuccessAudio = AudioClip("Sounds/Success", 1.0f);
    s.manager.generalErrorAudio = AudioClip("Sounds/Error", 0.8f);
    EXPECT_FLOAT_EQ(s.manager.PlaySoundSuccess(true), 1.0f);
    EXPECT_FLOAT_EQ(s.manager.PlaySoundSuccess(false), 0.8f);
    EXPECT_EQ(s.Played(), (std::vector<std::string>{"Sounds/Success", "Sounds/Error"}));
}

TEST(SoundManager, InstanceFindsTheSceneManagerOrMakesOne) {
    SoundScene s;
    EXPECT_EQ(&SoundManager::Instance(), &s.manager);

    // The second scene becomes the one Instance() works for although the first is still alive. It
    // has no manager, so one is made, and its sound lands on the second platform's list.
    HeadlessPlatform platform;
    Scene bare("main", platform.Services().clock.get());
    SoundManager& made = SoundManager::Instance();
    EXPECT_NE(&made, &s.manager);
    EXPECT_EQ(made.PlaySound(AudioClip("Sounds/Success", 1.0f)), 1.0f);
    EXPECT_EQ(platform.Audio().lstPlays.size(), 1u);
}

namespace {

// The desktop clip player on packaged resources of a temporary folder, mixed by no device.
struct ClipFolder {
    HeadlessPlatform platform;
    SdlResources resources{platform.DataFolder()};
    Scene scene{"main", platform.Services().clock.get()};
    SoundManager& manager = scene.CreateObject("SoundManager").AddComponent<SoundManager>();

    ClipFolder() {
        // copy_file does not create folders, so this one must exist first. Folder and file are
        // both in lower case, which the "Sounds/Tap" case relies on.
        std::filesystem::create_directories(platform.DataFolder() / "sounds");
        std::filesystem::copy_file(std::filesystem::path(TESSARY_SOURCE_ASSETS) / "Sounds" / "ThumbnailTap.wav",
                                   platform.DataFolder() / "sounds" / "tap.wav");
        // Replaces the headless audio before the first frame, so the manager plays through the SDL
        // clip player from the start.
        platform.Services().audio =
            std::make_unique<SdlClipAudio>(resources, std::make_shared<SdlAudioOutput>(false));
        scene.RunFrame();
    }
    int Emitters() {
        int count = 0;
        for (const auto& child : scene.Root().Children()) count += child->name == "TempAudio";
        return count;
    }
};

}  // namespace

TEST(SoundManager, ClipsLoadByNameOrTheirLowerCaseAndMissingOnesAreReported) {
    struct Case {
        const char* name;
        bool found;
        const char* loaded;
    };
    // "Sounds/Tap" has no file of that exact name on a case-sensitive disk and is found as
    // "sounds/tap", which is also the name the clip then carries.
    const Case cases[] = {
        {"sounds/tap", true, "sounds/tap"},
        {"Sounds/Tap", true, "sounds/tap"},
        {"Sounds/Drum", false, ""},
        {"sounds/drum", false, ""},
    };
    for (const auto& c : cases) {
        ClipFolder folder;
        LogCapture log;
        const auto clip = SoundManager::Load(c.name);
        // Stops the test on a mismatch, because clip->Length() further down is read whenever
        // c.found is true.
        ASSERT_EQ(clip.has_value(), c.found) << c.name;
        const std::string warning = std::string("Loading AudioClip failed : ") + c.name;
        EXPECT_EQ(log.Contains(warning), !c.found) << c.name;
        if (clip) {
            EXPECT_EQ(clip->Name(), c.loaded);
            EXPECT_NEAR(clip->Length(), 0.12f, 0.005f);
        }

        // Emptied so that the next check sees only what PlaySound logs, not what Load did.
        log.Clear();
        const float length = folder.manager.PlaySound(std::string(c.name));
        const std::string error = std::string("SoundManager : Couldn't find audio resource (") + c.name + ")";
        EXPECT_EQ(log.Contains(error), !c.found) << c.name;
        EXPECT_EQ(length, c.found ? clip->Length() : 0.0f) << c.name;
        EXPECT_EQ(folder.Emitters(), c.found ? 1 : 0) << c.name;
    }
}

// A missing clip returns length 0, creates no emitter and logs exactly one error. The manager
// stays usable: the next call, with a clip that exists, plays at the given position.
TEST(SoundManager, PositionedPlayByNameOfAMissingClipPlaysNothing) {
    ClipFolder folder;
    LogCapture log;
    EXPECT_EQ(folder.manager.PlaySoundAt(std::string("Sounds/Drum"), {2, 2, 0}), 0.0f);
    EXPECT_EQ(folder.Emitters(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NEAR(folder.manager.PlaySoundAt(std::string("sounds/tap"), {2, 2, 0}), 0.12f, 0.005f);
    ASSERT_EQ(folder.Emitters(), 1);
    EXPECT_EQ(folder.manager.LastOneShotAudioCreated()->Position(), (Vector3{2, 2, 0}));
}
