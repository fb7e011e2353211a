/*
 * Simulates short-lived particles in one list. Play() appends new ones from a single origin, and
 * Update() ages, moves and restyles them, then drops those past their lifetime. Random values come
 * from the component's own generator, so for a given seed the order of the draws in Spawn()
 * decides the result.
 */
#include "engine/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/ui/RectLayout.h"

float ParticleBurst::Between(float pLow, float pHigh) {
    // An empty or reversed range gives pLow and draws nothing from the generator.
    if (pHigh <= pLow) return pLow;
    return std::uniform_real_distribution<float>(pLow, pHigh)(random);
}

Vector2 ParticleBurst::Origin() const {
    const Object& self = GetObject();
    if (self.rect && RectLayout::CanvasOf(self)) return RectLayout::CanvasRect(self).Center();
    return self.Position().XY();
}

Particle ParticleBurst::Spawn(Vector2 pOrigin) {
    Particle particle;
    const float radians = Between(minAngle, maxAngle) * std::numbers::pi_v<float> / 180.0f;
    const float speed = Between(minSpeed, maxSpeed);
    particle.position = pOrigin;
    particle.velocity = {std::cos(radians) * speed, std::sin(radians) * speed};
    if (!tabParticleColors.empty()) {
        // The integer distribution includes both ends, hence size minus one.
        const auto last = static_cast<int>(tabParticleColors.size()) - 1;
        particle.color = tabParticleColors[std::uniform_int_distribution<int>(0, last)(random)];
    }
    particle.size = startSize;
    // Kept above zero because Update() divides by it.
    particle.lifetime = std::max(0.01f, Between(minLifetime, maxLifetime));
    particle.rotation = Between(0.0f, 360.0f);
    return particle;
}

void ParticleBurst::Play() {
    const Vector2 origin = Origin();
    // Live particles count against the limit: with 30 per burst and a maximum of 100, a fourth
    // Play() in a row adds only 10.
    const int room = std::max(0, maxParticles - static_cast<int>(lstParticles.size()));
    const int count = std::min(burstCount, room);
    for (int i = 0; i < count; ++i) lstParticles.push_back(Spawn(origin));
}

void ParticleBurst::SetParticles(std::vector<Particle> pParticles) {
    if (static_cast<int>(pParticles.size()) > maxParticles) pParticles.resize(std::max(0, maxParticles));
    lstParticles = std::move(pParticles);
}

void ParticleBurst::Awake() {
    if (playOnAwake) Play();
}

void ParticleBurst::Update() {
    const float deltaTime = Time::deltaTime;
    if (deltaTime <= 0 || lstParticles.empty()) return;
    for (std::size_t i = 0; i < lstParticles.size(); ++i) {
        Particle& particle = lstParticles[i];
        particle.age += deltaTime;
        // Velocity changes before position, so gravity already acts on this step's movement.
        particle.velocity = particle.velocity + gravity * deltaTime;
        particle.position = particle.position + particle.velocity * deltaTime;
        // Halfway through its life a particle going from size 0.3 to 0.1 measures 0.2, with alpha
        // 0.5 when fading.
        const float life = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
        particle.size = startSize + (endSize - startSize) * life;
        particle.alpha = fadeOut ? 1.0f - life : 1.0f;
        particle.rotation += (i % 2 == 0 ? spin : -spin) * deltaTime;
    }
    std::erase_if(lstParticles, [](const Particle& p) { return p.age >= p.lifetime; });
}
