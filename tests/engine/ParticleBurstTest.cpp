/*
 * Checks the particles that a burst emits, moves, fades and drops, reading them straight from its
 * list. MakeBurst gives the tests the same settings and a chosen seed, so random speeds and
 * colours repeat from run to run. A frame wakes the component before Play, which fills the list at
 * once; later frames advance it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/EngineTestScene.h"
#include "engine/ParticleBurst.h"
#include "engine/UiTestCanvas.h"

namespace {
// Equal lifetimes make all particles fade in step and die together after one second. A burst of 40
// with a maximum of 60 lets one Play fit and a second one overflow.
ParticleBurst& MakeBurst(Object& pObject, std::uint32_t pSeed) {
    auto& burst = pObject.AddComponent<ParticleBurst>();
    burst.burstCount = 40;
    burst.maxParticles = 60;
    burst.minLifetime = burst.maxLifetime = 1.0f;
    burst.tabParticleColors = {Color::Red(), Color{0, 0, 1, 1}};
    burst.SetSeed(pSeed);
    return burst;
}

// Compares exactly, without a tolerance, because equal seeds must give equal numbers. The
// four-iterator form of std::equal also returns false when the lengths differ.
bool SameParticles(const std::vector<Particle>& pA, const std::vector<Particle>& pB) {
    return std::equal(pA.begin(), pA.end(), pB.begin(), pB.end(), [](const Particle& a, const Particle& b) {
        return a.position == b.position && a.velocity == b.velocity && a.color.IsIdentical(b.color) && a.size == b.size;
    });
}
}  // namespace

TEST(ParticleBurst, SameSeedSameBurst) {
    EngineTestScene test;
    auto& first = MakeBurst(test.scene.CreateObject("first"), 7);
    auto& second = MakeBurst(test.scene.CreateObject("second"), 7);
    auto& other = MakeBurst(test.scene.CreateObject("other"), 8);
    test.Frame();
    first.Play();
    second.Play();
    other.Play();
    // Well within the one-second lifetime, so the lists still hold particles; two empty lists
    // would count as the same.
    test.RunFor(0.25);
    EXPECT_TRUE(SameParticles(first.Particles(), second.Particles()));
    EXPECT_FALSE(SameParticles(first.Particles(), other.Particles()));
}

TEST(ParticleBurst, FliesFallsFadesAndDies) {
    EngineTestScene test;
    Object& emitter = test.scene.CreateObject("stars");
    emitter.localPosition = {3, 4, 0};
    auto& burst = MakeBurst(emitter, 1);
    burst.startSize = 0.4f;
    burst.endSize = 0.0f;
    test.Frame();
    burst.Play();
    ASSERT_EQ(burst.Particles().size(), 40u);
    std::set<int> colours;
    for (const Particle& p : burst.Particles()) {
        EXPECT_EQ(p.position, (Vector2{3, 4}));
        const float speed = p.velocity.Magnitude();
        EXPECT_GE(speed, burst.minSpeed - 1e-4f);
        EXPECT_LE(speed, burst.maxSpeed + 1e-4f);
        ASSERT_TRUE(p.color == Color::Red() || p.color == Color(0, 0, 1, 1));
        colours.insert(p.color == Color::Red() ? 0 : 1);
    }
    EXPECT_EQ(colours.size(), 2u);
    // A copy, because the burst updates its own particles during the frames that follow.
    const Particle before = burst.Particles().front();

    test.RunFor(0.5);
    const Particle& half = burst.Particles().front();
    // Half a lifetime later gravity has taken 4.905 off the vertical speed, alpha is down to a
    // half, and the size is midway between 0.4 and 0.
    EXPECT_NEAR(half.velocity.y, before.velocity.y - 9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(half.alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(half.size, 0.2f, 1e-4f);
    EXPECT_TRUE(burst.IsAlive());

    test.RunFor(0.5);
    EXPECT_FALSE(burst.IsAlive());
}

TEST(ParticleBurst, RespectsTheMaximumAndTakesRecolouredParticlesBack) {
    EngineTestScene test;
    auto& burst = MakeBurst(test.scene.CreateObject("stars"), 2);
    test.Frame();
    burst.Play();
    burst.Play();
    // Two bursts would make 80; the second one is cut short at the maximum.
    EXPECT_EQ(burst.Particles().size(), 60u);

    std::vector<Particle> recoloured = burst.Particles();
    for (Particle& p : recoloured) p.color = Color::FromBytes(255, 200, 0);
    // One more than the maximum, to show that SetParticles cuts the list back to 60.
    recoloured.push_back(recoloured.front());
    burst.SetParticles(recoloured);
    ASSERT_EQ(burst.Particles().size(), 60u);
    // The new colours have to survive an update, not just the assignment.
    test.Frame();
    EXPECT_TRUE(std::all_of(burst.Particles().begin(), burst.Particles().end(),
                            [](const Particle& p) { return p.color == Color::FromBytes(255, 200, 0); }));
}

TEST(ParticleBurst, UnderACanvasItStartsAtTheRectangleCentreInCanvasUnits) {
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    UiTestCanvas::Make(canvasObject);
    auto& burst = MakeBurst(UiTestCanvas::Box(canvasObject, "stars", 100, 200, 50, 50), 3);
    test.Frame();
    burst.Play();
    // The box's lower-left corner plus half its size: 100 + 25 and 200 + 25.
    EXPECT_EQ(burst.Particles().front().position, (Vector2{125, 225}));
}
