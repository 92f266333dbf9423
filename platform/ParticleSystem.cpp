/*
 * Turns a particle plist or a ready config into a scene node that simulates and draws its
 * particles. Creation fills emitter_ and texture_; from then on update() advances the emitter and
 * draw() turns its particles into one textured triangle list. Both take their reference point from
 * emissionOrigin(), so the position type has to mean the same space when a particle is born and
 * when it is drawn. Updates are scheduled between onEnter() and onExit() only.
 */
#include "platform/ParticleSystem.h"

#include <cmath>

#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Renderer.h"

namespace plat {
namespace {

// A soft white disc used when a particle file names no readable texture.
Texture* defaultParticleTexture() {
    const std::string key = "__particle_disc__";
    // The disc is built once and then shared through the texture cache under this key.
    if (Texture* t = TextureCache::getInstance().getTextureForKey(key)) return t;
    constexpr int N = 32;
    std::vector<uint8_t> px(N * N * 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float dx = (x + 0.5f - N / 2.0f) / (N / 2.0f), dy = (y + 0.5f - N / 2.0f) / (N / 2.0f);
            // Distance from the centre in radii, sampled at pixel centres. Pixel (15, 15) has d of
            // about 0.044 and alpha 232; corner pixels have d above 1 and get alpha 0.
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = d >= 1 ? 0 : (1 - d) * (1 - d);
            uint8_t* p = &px[(y * N + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    Image image;
    image.initWithPixels(N, N, std::move(px));
    return TextureCache::getInstance().addImage(image, key);
}

// Keeps the trailing slash, so "fx/fire.plist" gives "fx/" and a bare file name gives "", and a
// name can be appended to either.
std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    ParticleSystem* ps = createAutoreleased<ParticleSystem>();
    const auto xml = Files::getInstance().fullPathForFilename(plistFile).empty()
        ? std::nullopt
        : Files::getInstance().readText(plistFile);
    PlistValue root;
    std::string error;
    // The order matters: xml is dereferenced only once it is known to hold text. An unreadable
    // file or a root that is no dictionary leaves error empty, so the log line then carries no
    // reason.
    if (!xml || !PlistValue::parse(*xml, root, &error) || !root.isDict()) {
        logError("ParticleSystem: cannot read \"%s\"%s%s", plistFile.c_str(), error.empty() ? "" : ": ", error.c_str());
        ps->emitter_.config().maxParticles = 0;
        ps->emitter_.stop();
        // texture_ is still null here, which draw() tests for.
        return ps;
    }
    ps->emitter_ = ParticleEmitter(ParticleConfig::fromPlist(root));
    const std::string tex = ps->emitter_.config().textureFile;
    Texture* texture = nullptr;
    if (!tex.empty()) {
        // The texture is looked for beside the plist first, then under the name as written.
        for (const std::string& candidate : {directoryOf(plistFile) + tex, tex}) {
            if (Files::getInstance().fullPathForFilename(candidate).empty()) continue;
            texture = TextureCache::getInstance().addImage(candidate);
            if (texture) break;
        }
    }
    ps->texture_ = texture ? texture : defaultParticleTexture();
    return ps;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture* texture) {
    ParticleSystem* ps = createAutoreleased<ParticleSystem>();
    ps->emitter_ = ParticleEmitter(config);
    ps->texture_ = texture ? texture : defaultParticleTexture();
    return ps;
}

bool ParticleSystem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

Vec2 ParticleSystem::emissionOrigin() const {
    switch (positionType_) {
        case PositionType::Free: return convertToWorldSpace(Vec2());
        case PositionType::Relative: return getPosition();
        case PositionType::Grouped: break;
    }
    return Vec2();
}

void ParticleSystem::update(float dt) {
    const Vec2 origin = emissionOrigin();
    emitter_.update(dt, origin.x, origin.y);
    // The parent check skips a system that is not attached to a node, and removed_ keeps the
    // removal from being made twice.
    if (autoRemove_ && emitter_.isFinished() && !removed_ && getParent()) {
        removed_ = true;
        // The parent may hold the last reference, so this call can delete the object. The flag is
        // set before it and no member is touched after it.
        removeFromParent();
    }
}

void ParticleSystem::draw(
    Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity, const Color3B& displayedColor) {
    const auto& particles = emitter_.particles();
    if (particles.empty() || !texture_) return;
    const Vec2 here = emissionOrigin();
    const BlendMode blend = emitter_.config().additive ? BlendMode::Additive : BlendMode::Alpha;
    const float op = displayedOpacity / 255.0f;
    std::vector<TexVertex> tris;
    tris.reserve(particles.size() * 6);
    for (const Particle& p : particles) {
        // Position in this node's space: Free and Relative particles keep their emission point.
        const Vec2 local = Vec2(p.x, p.y) + Vec2(p.startX, p.startY) - here;
        Vec2 center;
        if (positionType_ == PositionType::Free) {
            // The start point and here are already world positions, so only the particle's own
            // offset goes through the transform. With the node at x = 150 and scale 2, a particle
            // born at 100 with offset 10 lands at 150 + 100 - 150 + 20 = 120.
            center = toWorld.apply(Vec2()) + Vec2(p.startX, p.startY) - here + toWorld.applyVector(Vec2(p.x, p.y));
        } else {
            center = toWorld.apply(local);
        }
        // Only the length of the transformed x axis is used: the node's scale along x sizes the
        // square, and its rotation does not turn it.
        const float scale = toWorld.applyVector(Vec2(1, 0)).length();
        const float h = p.size * scale / 2;
        // Negated because y points up: a positive rotation turns the square clockwise. At 90
        // degrees c is 0 and s is -h, which moves the bottom-left corner to the top left.
        const float rad = -p.rotation * 3.14159265f / 180.0f;
        const float c = std::cos(rad) * h, s = std::sin(rad) * h;
        const Color4B col(static_cast<uint8_t>(p.color.r * displayedColor.r),
            static_cast<uint8_t>(p.color.g * displayedColor.g), static_cast<uint8_t>(p.color.b * displayedColor.b),
            static_cast<uint8_t>(p.color.a * op * 255));
        // Each corner is (±h, ±h) turned by rad. v is 1 at the bottom because v = 0 is the top row
        // of the texture.
        const TexVertex bl{center + Vec2(-c + s, -s - c), Vec2(0, 1), col};
        const TexVertex br{center + Vec2(c + s, s - c), Vec2(1, 1), col};
        const TexVertex tr{center + Vec2(c - s, s + c), Vec2(1, 0), col};
        const TexVertex tl{center + Vec2(-c - s, -s + c), Vec2(0, 0), col};
        tris.insert(tris.end(), {bl, br, tr, bl, tr, tl});
    }
    renderer.drawTexturedTriangles(texture_.get(), tris.data(), tris.size(), blend);
}

} // namespace plat
