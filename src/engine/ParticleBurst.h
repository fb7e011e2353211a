#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Particle.h"
#include "engine/Random.h"
#include "engine/Texture.h"

// A burst of particles played on demand: Play() spawns burstCount particles
// at the object's position, each flying off in a random direction within the
// angle range at a random speed, pulled by gravity, growing from startSize to
// endSize and fading out over its lifetime. Each takes a colour drawn at random
// from tabParticleColors (white when empty).
//
// Space: particles live in world units (from the object's world position) on
// objects outside any canvas, and in canvas units (from the centre of the
// object's rectangle, origin at the canvas' bottom-left corner) on objects
// under a Canvas. They do not follow the object once spawned.
class ParticleBurst : public Component {
public:
    int burstCount = 30;
    int maxParticles = 100;
    float minSpeed = 2.0f;
    float maxSpeed = 5.0f;
    // Directions, in degrees counter-clockwise from the right.
    float minAngle = 0.0f;
    float maxAngle = 360.0f;
    Vector2 gravity{0.0f, -9.81f};
    float minLifetime = 0.8f;
    float maxLifetime = 1.2f;
    float startSize = 0.3f;
    float endSize = 0.1f;
    bool fadeOut = true;
    // Degrees per second; every other particle turns the other way.
    float spin = 180.0f;
    std::vector<Color> tabParticleColors;
    std::shared_ptr<Sprite> sprite;
    int sortingOrder = 10;
    bool playOnAwake = false;

    // The same seed gives the same particles: for tests and replays.
    void SetSeed(std::uint32_t pSeed) { random.seed(pSeed); }

    void Play();
    void Stop() { lstParticles.clear(); }
    bool IsAlive() const { return !lstParticles.empty(); }
    const std::vector<Particle>& Particles() const { return lstParticles; }
    // Writes live particles back (recoloured, say); kept to maxParticles.
    void SetParticles(std::vector<Particle> pParticles);

    void Awake() override;
    void Update() override;

private:
    Vector2 Origin() const;
    float Between(float pLow, float pHigh);
    Particle Spawn(Vector2 pOrigin);

    std::mt19937 random{Random::NextSeed()};
    std::vector<Particle> lstParticles;
};
