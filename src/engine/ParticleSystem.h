#pragma once
// Particle emitter configured from particle-designer plist files (gravity or radius mode).
// Deterministic: every system draws from its own seeded generator and advances only by update(dt).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Plist.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace eng {

struct ParticleConfig {
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    static constexpr float kSizeEqualToStart = -1;   // end size / end radius "same as start"
    static constexpr float kDurationForever = -1;
    // Sizes and their variances are held within this (design units, beyond any screen): a
    // damaged description's huge size would otherwise reach the renderer.
    static constexpr float kMaxSize = 4096;

    Mode mode = Mode::GRAVITY;
    unsigned totalParticles = 0;
    float duration = kDurationForever;
    float emissionRate = 0;
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;
    Color4F startColor, startColorVar, endColor, endColorVar;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Vec2 posVar;
    Vec2 sourcePosition;
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;
    // Radius mode.
    float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    float yCoordFlipped = 1;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

class ParticleSystem : public Node {
  public:
    using Mode = ParticleConfig::Mode;
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = ParticleConfig::kDurationForever;
    static constexpr uint32_t kDefaultSeed = 0x5eed1234u;

    struct Particle {
        Vec2 pos;      // offset from startPos
        Vec2 startPos; // where the emitter was (world for FREE, parent space for RELATIVE)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 dir; // gravity mode
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0; // radius mode
    };

    // Null with "[engine] particle file not found: NAME" or "[engine] particle file unreadable: NAME".
    static Ref<ParticleSystem> create(const std::string& plistFile);
    // An emitter configured in code; a default round texture until one is set.
    static Ref<ParticleSystem> createWithConfig(const ParticleConfig& cfg, const Ref<Texture>& tex = nullptr);
    // The texture a description carries in "textureImageData": base64 of a gzip'd, zlib'd or bare
    // PNG. Null when it does not decode.
    static Ref<Texture> textureFromEmbeddedData(const std::string& base64);
    ~ParticleSystem() override;

    // Starts emitting again from a clean state (living particles removed).
    void resetSystem();
    // Emission stops; living particles run their course.
    void stopSystem();
    bool isActive() const { return active_; }
    unsigned getParticleCount() const { return unsigned(particles_.size()); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    // Where a particle is drawn, in this node's space.
    Vec2 particleDrawPosition(const Particle& p) const;

    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setDuration(float d) { cfg_.duration = d; }
    float getDuration() const { return cfg_.duration; }
    void setEmissionRate(float r) { cfg_.emissionRate = r < 0 ? 0 : r; }
    float getEmissionRate() const { return cfg_.emissionRate; }
    void setTotalParticles(unsigned n);
    unsigned getTotalParticles() const { return cfg_.totalParticles; }
    void setSeed(uint32_t seed) { rng_ = seed ? seed : kDefaultSeed; }
    void setTexture(const Ref<Texture>& tex);
    Texture* getTexture() const { return texture_.get(); }
    void setBlendFunc(BlendFunc b) { cfg_.blend = b; }
    BlendFunc getBlendFunc() const { return cfg_.blend; }
    bool isBlendAdditive() const { return cfg_.blend.dst == BlendFactor::One; }
    Mode getEmitterMode() const { return cfg_.mode; }
    const ParticleConfig& getConfig() const { return cfg_; }
    ParticleConfig& config() { return cfg_; }
    const std::string& getFileName() const { return file_; }

    // Reads a particle-designer dictionary; false (and why) when required keys are missing.
    static bool parseConfig(const plist::Dict& d, ParticleConfig& out, std::string* why = nullptr);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& r, const DrawState& s) override;

  protected:
    ParticleSystem();

  private:
    float random01();
    float randomMinus1To1() { return random01() * 2 - 1; }
    void addParticle();
    void updateLive();
    Vec2 placeParticle(const Particle& p, const AffineTransform& worldToNode) const;
    static Ref<Texture> defaultTexture();

    ParticleConfig cfg_;
    Ref<Texture> texture_;
    std::vector<Particle> particles_;
    PositionType positionType_ = PositionType::FREE;
    bool active_ = true;
    bool autoRemove_ = false;
    bool live_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    uint32_t rng_ = kDefaultSeed;
    std::string file_;
};

} // namespace eng
