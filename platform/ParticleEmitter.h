#pragma once
// The CPU simulation behind particle systems: a configuration read from a particle plist and
// an emitter that spawns, moves and ages particles. Deterministic for a given seed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Plist.h"

namespace plat {

struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
};

struct ParticleConfig {
    enum class Emitter { Gravity = 0, Radius = 1 };
    int maxParticles = 100;
    float duration = -1; // seconds; -1 emits forever
    Emitter emitterType = Emitter::Gravity;
    float angle = 90, angleVariance = 0;
    float life = 1, lifeVariance = 0;
    float emissionRate = 0; // particles per second; 0 means maxParticles / life
    ParticleColor startColor, startColorVariance{0, 0, 0, 0};
    ParticleColor endColor, endColorVariance{0, 0, 0, 0};
    float startSize = 16, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0; // -1: the start size
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    float sourceVarianceX = 0, sourceVarianceY = 0;
    // Gravity mode.
    float gravityX = 0, gravityY = 0;
    float speed = 0, speedVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    // Radius mode.
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    std::string textureFile;
    bool additive = false; // blend mode of the file (source alpha, one)

    // Reads the common keys of a particle plist dictionary; absent keys keep their defaults.
    static ParticleConfig fromPlist(const PlistValue& dict);
};

struct Particle {
    float x = 0, y = 0; // position relative to where it was emitted from
    float startX = 0, startY = 0; // emitter position at emission (in the system's space)
    float dirX = 0, dirY = 0;
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    ParticleColor color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
};

class ParticleEmitter {
public:
    explicit ParticleEmitter(ParticleConfig config = {}, std::uint32_t seed = 1);

    void setSeed(std::uint32_t seed) { rng_ = seed ? seed : 1; }
    const ParticleConfig& config() const { return config_; }
    ParticleConfig& config() { return config_; }

    // Advances by `dt` seconds; new particles start at (originX, originY).
    void update(float dt, float originX = 0, float originY = 0);
    void stop(); // stops emitting; living particles age out
    void reset(); // removes every particle and starts emitting again
    bool isActive() const { return active_; }
    // No longer emitting and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    float elapsed() const { return elapsed_; }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    float random01();
    float randomMinus1To1() { return random01() * 2 - 1; }
    void emit(float originX, float originY);

    ParticleConfig config_;
    std::uint32_t rng_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

} // namespace plat
