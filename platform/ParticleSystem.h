#pragma once
// Particle systems read from a particle plist, simulated on the CPU every frame while running.
// Position types: Free (particles stay where they were emitted in the world when the system
// moves), Relative (they stay in the parent's space), Grouped (they move with the system).
// With auto-remove on, the system removes itself from its parent once it has finished.
#include <cstdint>
#include <string>

#include "platform/Node.h"
#include "platform/ParticleEmitter.h"
#include "platform/Texture.h"

namespace plat {

class ParticleSystem : public Node {
public:
    enum class PositionType { Free, Relative, Grouped };

    // From a particle plist (asset or absolute path). A missing or malformed file gives a system
    // that emits nothing and is finished at once (logged).
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture* texture = nullptr);
    bool init() override;

    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    void setSeed(std::uint32_t seed) { emitter_.setSeed(seed); }
    void setDuration(float seconds) { emitter_.config().duration = seconds; }
    float getDuration() const { return emitter_.config().duration; }
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* getTexture() const { return texture_.get(); }

    void stopSystem() { emitter_.stop(); }
    void resetSystem() { emitter_.reset(); }
    bool isActive() const { return emitter_.isActive(); }
    bool isFinished() const { return emitter_.isFinished(); }
    size_t getParticleCount() const { return emitter_.particles().size(); }
    ParticleEmitter& getEmitter() { return emitter_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity,
        const Color3B& displayedColor) override;

public:
    ParticleSystem() = default; // use create()

protected:
    Vec2 emissionOrigin() const;

    ParticleEmitter emitter_;
    RefPtr<Texture> texture_;
    PositionType positionType_ = PositionType::Free;
    bool autoRemove_ = false;
    bool removed_ = false;
};

} // namespace plat
