/*
 * Loads a particle effect from a property list, simulates it, and draws each particle as a
 * textured quad. create reads and checks the file and picks a texture, then createWithConfig
 * builds the node. Each particle gets its start values and per-second changes once, in
 * addParticle, so update only has to add them up before draw places the quads. updateLive keeps
 * the Director's list of live nodes in step with running_, active_ and the particle list, and must
 * be called after a change to them that could switch the system between live and idle.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

constexpr float kDegToRad = float(M_PI) / 180.f;

// Files store OpenGL's numeric constants. A number outside this set, such as 774, gives the
// caller's fallback.
BlendFactor glFactor(int gl, BlendFactor fallback) {
    switch (gl) {
    case 0: return BlendFactor::Zero;
    case 1: return BlendFactor::One;
    case 770: return BlendFactor::SrcAlpha;
    case 771: return BlendFactor::OneMinusSrcAlpha;
    case 772: return BlendFactor::DstAlpha;
    case 773: return BlendFactor::OneMinusDstAlpha;
    default: return fallback;
    }
}

Color4F readColor(const plist::Dict& d, const std::string& prefix) {
    return {float(plist::number(d, prefix + "Red")), float(plist::number(d, prefix + "Green")),
            float(plist::number(d, prefix + "Blue")), float(plist::number(d, prefix + "Alpha"))};
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

} // namespace

// Returns null when the text cannot be decoded or unpacked. A bare PNG starts with 0x89, so it
// matches neither the gzip pair 0x1f 0x8b nor the zlib byte 0x78 and passes through as it is.
Ref<Texture> ParticleSystem::textureFromEmbeddedData(const std::string& base64) {
    auto raw = plist::decodeBase64(base64);
    if (!raw || raw->empty()) return nullptr;
    std::vector<uint8_t> png;
    // Particle designers store gzip'd PNG; some tools write zlib or the bare PNG.
    bool compressed = raw->size() >= 2 && (((*raw)[0] == 0x1f && (*raw)[1] == 0x8b) || (*raw)[0] == 0x78);
    if (compressed) {
        auto inflated = plist::inflate(*raw);
        if (!inflated) return nullptr;
        png = std::move(*inflated);
    } else {
        png = std::move(*raw);
    }
    return Texture::createFromPngData(png.data(), png.size());
}

namespace {

// Whole-number keys (emitter type, GL blend factors) as files write them; values no int can hold
// read as the fallback instead of overflowing the conversion.
int wholeNumber(const plist::Dict& d, const std::string& key, int fallback) {
    double v = plist::number(d, key, fallback);
    // NaN fails both comparisons and so gives the fallback. Fractions are cut off: 770.9 reads as
    // 770.
    return v >= -2147483648.0 && v < 2147483648.0 ? int(v) : fallback;
}

// A size within [lo, kMaxSize]; NaN is lo.
float heldSize(double v, float lo) { return v > lo ? float(std::min(v, double(ParticleConfig::kMaxSize))) : lo; }

} // namespace

// On failure c is left untouched, since it is reset only after the checks have passed. On success
// every earlier setting in it is replaced.
bool ParticleSystem::parseConfig(const plist::Dict& d, ParticleConfig& c, std::string* why) {
    using plist::number;
    if (!d.count("maxParticles")) {
        if (why) *why = "no maxParticles";
        return false;
    }
    double maxP = number(d, "maxParticles");
    // Written as a negated comparison so that NaN is refused as well. The upper limit bounds the
    // particle list and keeps the conversion to unsigned in range.
    if (!(maxP >= 0) || maxP > 100000) {
        if (why) *why = "maxParticles out of range";
        return false;
    }
    c = ParticleConfig{};
    c.totalParticles = unsigned(maxP);
    c.mode = wholeNumber(d, "emitterType", 0) == 1 ? ParticleConfig::Mode::RADIUS : ParticleConfig::Mode::GRAVITY;
    // A missing duration reads as -1, and any negative value becomes the one constant for endless
    // emission.
    c.duration = float(number(d, "duration", -1));
    if (c.duration < 0) c.duration = ParticleConfig::kDurationForever;
    // The order of the arguments matters: with 0 first, std::max gives 0 for NaN as well as for
    // negative values.
    c.life = std::max(0.f, float(number(d, "particleLifespan")));
    c.lifeVar = float(number(d, "particleLifespanVariance"));
    c.angle = float(number(d, "angle"));
    c.angleVar = float(number(d, "angleVariance"));
    const float anySize = -ParticleConfig::kMaxSize; // variances may be negative, the end size "-1"
    c.startSize = heldSize(number(d, "startParticleSize"), anySize);
    c.startSizeVar = heldSize(number(d, "startParticleSizeVariance"), anySize);
    c.endSize = heldSize(number(d, "finishParticleSize"), anySize);
    c.endSizeVar = heldSize(number(d, "finishParticleSizeVariance"), anySize);
    c.startColor = readColor(d, "startColor");
    c.startColorVar = readColor(d, "startColorVariance");
    c.endColor = readColor(d, "finishColor");
    c.endColorVar = readColor(d, "finishColorVariance");
    c.startSpin = float(number(d, "rotationStart"));
    c.startSpinVar = float(number(d, "rotationStartVariance"));
    c.endSpin = float(number(d, "rotationEnd"));
    c.endSpinVar = float(number(d, "rotationEndVariance"));
    c.posVar = {float(number(d, "sourcePositionVariancex")), float(number(d, "sourcePositionVariancey"))};
    c.sourcePosition = {float(number(d, "sourcePositionx")), float(number(d, "sourcePositiony"))};
    c.gravity = {float(number(d, "gravityx")), float(number(d, "gravityy"))};
    c.speed = float(number(d, "speed"));
    c.speedVar = float(number(d, "speedVariance"));
    c.radialAccel = float(number(d, "radialAcceleration"));
    // Files spell this key in two ways; the short form wins and the long form is its default. The
    // tangential variance is read the same way.
    c.radialAccelVar = float(number(d, "radialAccelVariance", number(d, "radialAccelerationVariance")));
    c.tangentialAccel = float(number(d, "tangentialAcceleration"));
    c.tangentialAccelVar =
        float(number(d, "tangentialAccelVariance", number(d, "tangentialAccelerationVariance")));
    c.rotationIsDir = number(d, "rotationIsDir") != 0;
    // In radius mode particles start at the file's maximum radius and travel to its minimum.
    c.startRadius = float(number(d, "maxRadius"));
    c.startRadiusVar = float(number(d, "maxRadiusVariance"));
    c.endRadius = float(number(d, "minRadius"));
    c.endRadiusVar = float(number(d, "minRadiusVariance"));
    c.rotatePerSecond = float(number(d, "rotatePerSecond"));
    c.rotatePerSecondVar = float(number(d, "rotatePerSecondVariance"));
    // Only the sign counts, so any value that is not negative leaves the y axis as it is.
    c.yCoordFlipped = number(d, "yCoordFlipped", 1) < 0 ? -1.f : 1.f;
    // A life of zero would mean an infinite rate; such a file emits its whole budget each second.
    c.emissionRate = c.life > 0 ? float(c.totalParticles) / c.life : float(c.totalParticles);
    // With neither key present the factors are One and OneMinusSrcAlpha, which selects
    // premultiplied blending below. A source of 770 with a destination of 1 selects additive
    // blending.
    BlendFactor src = glFactor(wholeNumber(d, "blendFuncSource", 1), BlendFactor::One);
    BlendFactor dst = glFactor(wholeNumber(d, "blendFuncDestination", 771), BlendFactor::OneMinusSrcAlpha);
    // Textures are premultiplied, so the source factor folds into "one" for both cases.
    if (dst == BlendFactor::One) c.blend = BlendFunc::ADDITIVE;
    else if (src == BlendFactor::One && dst == BlendFactor::Zero) c.blend = BlendFunc::DISABLE;
    else c.blend = BlendFunc::ALPHA_PREMULTIPLIED;
    return true;
}

ParticleSystem::ParticleSystem() = default;

// live_ records whether the Director currently lists this node; the entry must be removed before
// the object is gone.
ParticleSystem::~ParticleSystem() {
    if (live_)
        if (auto* d = Director::peekInstance()) d->removeLiveNode(this);
}

// Gives null when the file is missing, unreadable or has an unusable configuration. A missing
// texture is not an error, because a dot takes its place.
Ref<ParticleSystem> ParticleSystem::create(const std::string& file) {
    auto& fu = FileUtils::getInstance();
    std::string full = fu.fullPathForFilename(file);
    if (full.empty()) {
        log("[engine] particle file not found: %s", file.c_str());
        return nullptr;
    }
    auto bytes = fu.getContents(full, plist::kMaxFileBytes);
    std::string why;
    std::optional<plist::Value> doc;
    if (bytes) doc = plist::parse(*bytes, &why);
    else why = "cannot read the file";
    ParticleConfig cfg;
    // dict points into doc, so doc has to stay alive while the texture keys are read further down.
    const plist::Dict* dict = doc ? doc->dict() : nullptr;
    if (doc && !dict) why = "top level is not a dictionary";
    if (!dict || !parseConfig(*dict, cfg, &why)) {
        log("[engine] particle file unreadable: %s", file.c_str());
        log("[engine] particle file %s: %s", file.c_str(), why.c_str());
        return nullptr;
    }

    Ref<Texture> tex;
    std::string texName = plist::string(*dict, "textureFileName");
    if (!texName.empty()) {
        std::string name = fu.nameBeside(full, texName);
        if (name.empty())
            log("[engine] particle file %s: texture name %s points outside the resources; ignored", file.c_str(),
                texName.c_str());
        else if (fu.isFileExist(name))
            tex = TextureCache::getInstance().addImage(name);
    }
    // Embedded image data is the second choice, decoded only when the named texture file gave
    // nothing.
    if (!tex) {
        std::string data = plist::string(*dict, "textureImageData");
        if (!data.empty()) {
            tex = textureFromEmbeddedData(data);
            if (!tex) log("[engine] particle file %s: embedded texture unreadable", file.c_str());
        }
    }
    if (!tex) log("[engine] particle file %s: no texture, drawing round dots", file.c_str());

    Ref<ParticleSystem> ps = createWithConfig(cfg, tex);
    ps->file_ = file;
    // Designer files carry the emitter position; callers usually place it afterwards.
    ps->setPosition(cfg.sourcePosition);
    // The position now belongs to the node. Left in the configuration it would count twice: a
    // source of (100, 50) would emit at (200, 100) in the parent.
    ps->cfg_.sourcePosition = Vec2();
    return ps;
}

Ref<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& cfg, const Ref<Texture>& tex) {
    Ref<ParticleSystem> ps(new ParticleSystem);
    ps->cfg_ = cfg;
    ps->setTexture(tex);
    // Reserves for at most 4096 particles up front; a larger system lets the vector grow when it
    // really needs the room.
    ps->particles_.reserve(std::min(cfg.totalParticles, 4096u));
    return ps;
}

// The dot is built on the first call and then shared by every system without a texture of its own.
Ref<Texture> ParticleSystem::defaultTexture() {
    static Ref<Texture> dot = [] {
        constexpr int n = 32;
        Ref<Texture> t = Texture::create(n, n);
        uint32_t* px = t->data();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Maps pixel centres to -1..1 across the image: x = 0 gives (0.5 - 16) / 16, about
                // -0.97. Alpha then falls evenly from the centre to zero at distance 1, leaving
                // the corners transparent.
                float dx = (x + 0.5f - n / 2.f) / (n / 2.f), dy = (y + 0.5f - n / 2.f) / (n / 2.f);
                float a = clamp01(1 - std::sqrt(dx * dx + dy * dy));
                auto v = uint32_t(std::lround(a * 255));
                // White premultiplied by its alpha has the same value in all four bytes, so the
                // channel order does not matter.
                px[y * n + x] = (v << 24) | (v << 16) | (v << 8) | v;
            }
        t->markChanged();
        return t;
    }();
    return dot;
}

void ParticleSystem::setTexture(const Ref<Texture>& tex) {
    texture_ = tex ? tex : defaultTexture();
    markDirty();
}

// Lowering the limit drops particles from the end of the list at once; raising it only makes room
// for more. The emission rate stays as configured.
void ParticleSystem::setTotalParticles(unsigned n) {
    cfg_.totalParticles = n;
    if (particles_.size() > n) particles_.resize(n);
}

float ParticleSystem::random01() {
    // xorshift32: cheap, and the same sequence on every platform for a seed.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and always
    // below 1. The state must not be zero, because these shifts map zero to itself.
    return float(rng_ >> 8) * (1.f / 16777216.f);
}

// Starts emission afresh and discards the particles still in flight.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
    updateLive();
    markDirty();
}

// Ends emission only; particles already out live on until their time is up.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = cfg_.duration;
    emitCounter_ = 0;
    updateLive();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Comes after Node::onEnter so that running_ is already true and the timer starts unpaused.
    // Entering again replaces the timer under the same key.
    scheduleUpdate();
    updateLive();
}

void ParticleSystem::onExit() {
    // The base call clears running_, which updateLive then reads to take this node off the live
    // list.
    Node::onExit();
    updateLive();
}

// The Director is told only when the wanted state differs from live_, so repeated calls are
// harmless and each registration is matched by one removal.
void ParticleSystem::updateLive() {
    bool want = running_ && (active_ || !particles_.empty());
    if (want == live_) return;
    live_ = want;
    auto& d = Director::getInstance();
    if (want) d.addLiveNode(this);
    else {
        d.removeLiveNode(this);
        markDirty(); // the last particles disappear in the next frame
    }
}

// The order of the random draws is part of the result: adding, removing or swapping one changes
// what a given seed produces.
void ParticleSystem::addParticle() {
    const ParticleConfig& c = cfg_;
    Particle p;
    p.timeToLive = std::max(0.f, c.life + c.lifeVar * randomMinus1To1());
    p.pos = {c.sourcePosition.x + c.posVar.x * randomMinus1To1(), c.sourcePosition.y + c.posVar.y * randomMinus1To1()};

    auto colour = [this](const Color4F& base, const Color4F& var) {
        return Color4F{clamp01(base.r + var.r * randomMinus1To1()), clamp01(base.g + var.g * randomMinus1To1()),
                       clamp01(base.b + var.b * randomMinus1To1()), clamp01(base.a + var.a * randomMinus1To1())};
    };
    Color4F start = colour(c.startColor, c.startColorVar);
    Color4F end = colour(c.endColor, c.endColorVar);
    p.color = start;
    // A lifetime of zero would divide by zero in the rates below, so 1 stands in. Such a particle
    // is erased in the same update that emitted it.
    float ttl = p.timeToLive > 0 ? p.timeToLive : 1;
    // Changes are stored per second: red going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl};

    float startSize = heldSize(c.startSize + c.startSizeVar * randomMinus1To1(), 0);
    p.size = startSize;
    // This special end size means the particle keeps its start size, so no end variance is drawn.
    if (c.endSize == ParticleConfig::kSizeEqualToStart) {
        p.deltaSize = 0;
    } else {
        float endSize = heldSize(c.endSize + c.endSizeVar * randomMinus1To1(), 0);
        p.deltaSize = (endSize - startSize) / ttl;
    }

    float startSpin = c.startSpin + c.startSpinVar * randomMinus1To1();
    float endSpin = c.endSpin + c.endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;

    // Records where the emitter was at birth, in world space or in the parent's space, so that
    // placeParticle can cancel its later movement. Grouped particles follow the emitter and need
    // no record.
    if (positionType_ == PositionType::FREE) p.startPos = convertToWorldSpace(Vec2());
    else if (positionType_ == PositionType::RELATIVE) p.startPos = position_;

    float a = (c.angle + c.angleVar * randomMinus1To1()) * kDegToRad;
    if (c.mode == Mode::GRAVITY) {
        float s = c.speed + c.speedVar * randomMinus1To1();
        p.dir = Vec2(std::cos(a), std::sin(a)) * s;
        p.radialAccel = c.radialAccel + c.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
        // atan2 measures counter-clockwise while rotation is clockwise, hence the minus: a
        // particle flying straight up gets -90.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        float startRadius = c.startRadius + c.startRadiusVar * randomMinus1To1();
        float endRadius = c.endRadius + c.endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = c.endRadius == ParticleConfig::kSizeEqualToStart ? 0 : (endRadius - startRadius) / ttl;
        p.angle = a;
        // Despite its name the field holds radians per second, matching p.angle: 90 in the file
        // becomes about 1.571.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * randomMinus1To1()) * kDegToRad;
    }
    particles_.push_back(p);
}

// Emission comes first, so new particles already move in this step. Expired ones are then erased,
// and only after that is the live state or removal decided.
void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    if (active_ && cfg_.emissionRate > 0) {
        // This is the seconds between two particles: 100 particles with a life of 2 seconds give
        // 0.02. A step of 0.05 from an empty counter then emits two and carries about 0.01 over.
        float rate = 1.f / cfg_.emissionRate;
        // At the particle limit the counter stands still; otherwise the waiting time would pile up
        // and burst out once places became free.
        if (particles_.size() < cfg_.totalParticles) emitCounter_ += dt;
        while (particles_.size() < cfg_.totalParticles && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (cfg_.duration >= 0 && cfg_.duration < elapsed_) stopSystem();
    }

    for (auto& p : particles_) {
        p.timeToLive -= dt;
        // Expired particles are only skipped here, as erasing inside the loop would invalidate its
        // iterators.
        if (p.timeToLive <= 0) continue;
        if (cfg_.mode == Mode::GRAVITY) {
            Vec2 radial;
            float len = p.pos.length();
            // Positions are relative to the emission origin; a particle exactly on it has no
            // outward direction and would divide by zero.
            if (len > 0) radial = p.pos / len;
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 acc = radial * p.radialAccel + tangential * p.tangentialAccel + cfg_.gravity;
            // Velocity is updated before position, so the move below already uses this step's
            // acceleration.
            p.dir += acc * dt;
            p.pos.x += p.dir.x * dt;
            p.pos.y += p.dir.y * dt * cfg_.yCoordFlipped;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The angle points from the particle back to the centre: angle 0 with radius 10 puts
            // it at (-10, 0).
            p.pos.x = -std::cos(p.angle) * p.radius;
            p.pos.y = -std::sin(p.angle) * p.radius * cfg_.yCoordFlipped;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = heldSize(p.size + p.deltaSize * dt, 0);
        p.rotation += p.deltaRotation * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.timeToLive <= 0; }),
                     particles_.end());

    // Has to follow the erase, so that a stopped system leaves the live list in the frame its last
    // particle expires.
    updateLive();
    // Nothing may touch this object after the block, since releasing keep can delete it.
    if (!active_ && particles_.empty() && autoRemove_ && parent_) {
        Ref<Node> keep(this); // removal may drop the last reference while this runs
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

// Gives the particle's place in this node's space. In relative mode an emitter that moved from x =
// 10 to x = 30 shifts a particle at 5 to -15, which is still 15 in the parent's space.
Vec2 ParticleSystem::placeParticle(const Particle& p, const AffineTransform& worldToNode) const {
    switch (positionType_) {
    case PositionType::FREE: return p.pos + worldToNode.apply(p.startPos);
    case PositionType::RELATIVE: return p.pos - (position_ - p.startPos);
    case PositionType::GROUPED: break;
    }
    return p.pos;
}

// Inverts the world transform on every call; draw does that once and shares the result among its
// particles.
Vec2 ParticleSystem::particleDrawPosition(const Particle& p) const {
    return placeParticle(p, getWorldToNodeTransform());
}

void ParticleSystem::draw(Renderer& r, const DrawState& s) {
    if (particles_.empty() || !texture_) return;
    const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    // An empty texture has nothing to show, and a zero width would break the aspect ratio below.
    if (tw <= 0 || th <= 0) return;
    const Rect src(0, 0, tw, th);
    const AffineTransform worldToNode = getWorldToNodeTransform();
    for (const auto& p : particles_) {
        float alpha = clamp01(p.color.a) * s.opacity;
        if (p.size <= 0 || alpha <= 0) continue;
        Vec2 at = placeParticle(p, worldToNode);
        // Particle size is the width, and the height follows the texture's shape: a 64 by 32
        // texture at size 20 draws 20 by 10.
        Size quad(p.size, p.size * th / tw);
        // Rotation is clockwise on screen, i.e. negative in this y-up space.
        float rad = -p.rotation * kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
        AffineTransform m{cs, sn, -sn, cs, 0, 0};
        Vec2 half(-quad.width / 2, -quad.height / 2);
        // Chooses the translation so that the middle of the quad, not its corner, lands on the
        // particle and serves as the pivot. An unrotated 20 by 20 quad at (50, 50) starts at (40,
        // 40).
        m.tx = at.x + m.a * half.x + m.c * half.y;
        m.ty = at.y + m.b * half.x + m.d * half.y;
        DrawState ds;
        ds.toTarget = s.toTarget * m;
        ds.opacity = alpha;
        // The per-second changes can push a channel slightly outside 0..1; clamping keeps the
        // product within what a byte can hold.
        ds.color = {uint8_t(std::lround(s.color.r * clamp01(p.color.r))),
                    uint8_t(std::lround(s.color.g * clamp01(p.color.g))),
                    uint8_t(std::lround(s.color.b * clamp01(p.color.b)))};
        // Each particle has its own transform every frame: nothing worth caching.
        r.drawTexture(*texture_, src, quad, ds, cfg_.blend, nullptr);
    }
}

} // namespace eng
