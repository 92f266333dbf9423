/*
 * Simulates particles on the CPU in two stages: a plist dictionary becomes a ParticleConfig, then
 * update spawns the particles that are due and advances the living ones, newborn included, by the
 * same dt. Random draws share the single state rng_, so the order of draws in emit is part of the
 * result for a seed; adding, dropping or swapping one changes the particles that follow.
 */
#include "platform/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

constexpr float kPi = 3.14159265358979f;
float rad(float deg) { return deg * kPi / 180.0f; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

ParticleConfig ParticleConfig::fromPlist(const PlistValue& d) {
    ParticleConfig c;
    auto f = [&](const char* key, float fallback) { return static_cast<float>(d.number(key, fallback)); };
    // The bound limits how far the particle vector can grow: 50000 in the file becomes 10000, and
    // a negative count becomes 0, which emits nothing.
    c.maxParticles = std::clamp(static_cast<int>(f("maxParticles", 100)), 0, 10000);
    c.duration = f("duration", -1);
    c.emitterType = f("emitterType", 0) == 1 ? Emitter::Radius : Emitter::Gravity;
    c.angle = f("angle", 90);
    c.angleVariance = f("angleVariance", 0);
    c.life = std::max(0.0f, f("particleLifespan", 1));
    c.lifeVariance = f("particleLifespanVariance", 0);
    c.emissionRate = f("emissionRate", 0);
    auto color = [&](const char* prefix, ParticleColor fallback) {
        const std::string p(prefix);
        return ParticleColor{f((p + "Red").c_str(), fallback.r), f((p + "Green").c_str(), fallback.g),
            f((p + "Blue").c_str(), fallback.b), f((p + "Alpha").c_str(), fallback.a)};
    };
    c.startColor = color("startColor", {1, 1, 1, 1});
    c.startColorVariance = color("startColorVariance", {0, 0, 0, 0});
    // Without finishColor keys particles fade to alpha 0, while a default-made ParticleConfig ends
    // opaque.
    c.endColor = color("finishColor", {1, 1, 1, 0});
    c.endColorVariance = color("finishColorVariance", {0, 0, 0, 0});
    c.startSize = f("startParticleSize", 16);
    c.startSizeVariance = f("startParticleSizeVariance", 0);
    c.endSize = f("finishParticleSize", -1);
    c.endSizeVariance = f("finishParticleSizeVariance", 0);
    c.startSpin = f("rotationStart", 0);
    c.startSpinVariance = f("rotationStartVariance", 0);
    c.endSpin = f("rotationEnd", 0);
    c.endSpinVariance = f("rotationEndVariance", 0);
    c.sourceVarianceX = f("sourcePositionVariancex", 0);
    c.sourceVarianceY = f("sourcePositionVariancey", 0);
    c.gravityX = f("gravityx", 0);
    c.gravityY = f("gravityy", 0);
    c.speed = f("speed", 0);
    c.speedVariance = f("speedVariance", 0);
    c.radialAccel = f("radialAcceleration", 0);
    c.radialAccelVariance = f("radialAccelVariance", 0);
    c.tangentialAccel = f("tangentialAcceleration", 0);
    c.tangentialAccelVariance = f("tangentialAccelVariance", 0);
    c.maxRadius = f("maxRadius", 0);
    c.maxRadiusVariance = f("maxRadiusVariance", 0);
    c.minRadius = f("minRadius", 0);
    c.minRadiusVariance = f("minRadiusVariance", 0);
    c.rotatePerSecond = f("rotatePerSecond", 0);
    c.rotatePerSecondVariance = f("rotatePerSecondVariance", 0);
    c.textureFile = d.string("textureFileName");
    c.additive = f("blendFuncDestination", 771) == 1;
    return c;
}

// Xorshift maps 0 to 0 forever, so a zero seed is replaced by 1.
ParticleEmitter::ParticleEmitter(ParticleConfig config, std::uint32_t seed)
    : config_(std::move(config)), rng_(seed ? seed : 1) {}

float ParticleEmitter::random01() {
    // xorshift32: the same sequence on every platform and standard library.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays in [0, 1) and cannot round up to 1.
    // From state 1 the shifts give 270369, then 1056 / 16777216, about 0.00006.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

// Living particles are kept, and update goes on ageing them until isFinished turns true.
void ParticleEmitter::stop() {
    active_ = false;
    elapsed_ = config_.duration > 0 ? config_.duration : elapsed_;
}

// The random state is not rewound, so the next run differs from the last; call setSeed as well to
// replay the same one.
void ParticleEmitter::reset() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleEmitter::emit(float ox, float oy) {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVariance * randomMinus1To1());
    // In Radius mode update overwrites this offset from angle and radius, yet the two draws still
    // advance the sequence.
    p.x = c.sourceVarianceX * randomMinus1To1();
    p.y = c.sourceVarianceY * randomMinus1To1();
    p.startX = ox;
    p.startY = oy;
    auto col = [&](const ParticleColor& base, const ParticleColor& var) {
        return ParticleColor{clamp01(base.r + var.r * randomMinus1To1()), clamp01(base.g + var.g * randomMinus1To1()),
            clamp01(base.b + var.b * randomMinus1To1()), clamp01(base.a + var.a * randomMinus1To1())};
    };
    const ParticleColor start = col(c.startColor, c.startColorVariance);
    const ParticleColor end = col(c.endColor, c.endColorVariance);
    p.color = start;
    // A zero lifetime would divide by zero in the per-second deltas below. The substitute 1 is
    // never seen in motion, as update removes such a particle in the call that emitted it.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.deltaColor = {
        (end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life};
    const float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * randomMinus1To1());
    p.size = startSize;
    // A negative end size keeps the start size and also skips one random draw.
    if (c.endSize < 0) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, c.endSize + c.endSizeVariance * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / life;
    }
    const float startSpin = c.startSpin + c.startSpinVariance * randomMinus1To1();
    const float endSpin = c.endSpin + c.endSpinVariance * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;
    const float a = rad(c.angle + c.angleVariance * randomMinus1To1());
    if (c.emitterType == ParticleConfig::Emitter::Gravity) {
        const float speed = c.speed + c.speedVariance * randomMinus1To1();
        p.dirX = std::cos(a) * speed;
        p.dirY = std::sin(a) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVariance * randomMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * randomMinus1To1();
    } else {
        // The radius runs from maxRadius at birth to minRadius at death, so a minRadius above
        // maxRadius makes particles move outwards.
        const float startRadius = c.maxRadius + c.maxRadiusVariance * randomMinus1To1();
        const float endRadius = c.minRadius + c.minRadiusVariance * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = a;
        // Holds radians per second despite its name: 90 in the configuration is stored as about
        // 1.571.
        p.degreesPerSecond = rad(c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1());
    }
    particles_.push_back(p);
}

void ParticleEmitter::update(float dt, float ox, float oy) {
    if (dt < 0) dt = 0;
    const ParticleConfig& c = config_;
    if (active_) {
        // Without an explicit rate, the cap is spread over one mean lifetime: 100 particles living
        // 2 seconds give 50 per second.
        const float rate = c.emissionRate > 0 ? c.emissionRate
            : c.life > 0                      ? static_cast<float>(c.maxParticles) / c.life
                                              : static_cast<float>(c.maxParticles);
        if (rate > 0) {
            const float interval = 1.0f / rate;
            // Time counts only while there is room, so a long spell at the cap builds up no
            // backlog to burst out later. At rate 10 a dt of 0.25 emits two particles and carries
            // 0.05 over.
            if (static_cast<int>(particles_.size()) < c.maxParticles) emitCounter_ += dt;
            while (static_cast<int>(particles_.size()) < c.maxParticles && emitCounter_ > interval) {
                emit(ox, oy);
                emitCounter_ -= interval;
            }
        }
        elapsed_ += dt;
        // Checked after emission, so the step that crosses the duration still emits. A negative
        // duration never ends.
        if (c.duration >= 0 && elapsed_ > c.duration) active_ = false;
    }
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, so removal is cheap but order is not kept. The
            // index stays put because the moved particle has not been advanced yet.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (c.emitterType == ParticleConfig::Emitter::Gravity) {
            float rx = 0, ry = 0;
            const float len = std::sqrt(p.x * p.x + p.y * p.y);
            // A particle exactly at its origin has no outward direction; it feels gravity alone.
            if (len > 0) {
                rx = p.x / len;
                ry = p.y / len;
            }
            // The tangent is the outward unit vector turned a quarter counterclockwise, (1, 0) to
            // (0, 1). It must be taken before rx and ry are scaled by the radial acceleration.
            const float tx = -ry * p.tangentialAccel, ty = rx * p.tangentialAccel;
            rx *= p.radialAccel;
            ry *= p.radialAccel;
            p.dirX += (rx + tx + c.gravityX) * dt;
            p.dirY += (ry + ty + c.gravityY) * dt;
            p.x += p.dirX * dt;
            p.y += p.dirY * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The minus signs put angle 0 at (-radius, 0), opposite to the direction the same
            // angle gives in Gravity mode.
            p.x = -std::cos(p.angle) * p.radius;
            p.y = -std::sin(p.angle) * p.radius;
        }
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

} // namespace plat
