// Particle systems: designer files, emission over time, stop/reset, position types,
// determinism, failures and drawing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Plist.h"
#include "engine/TextureCache.h"
#include "engine/render/Renderer.h"

using namespace eng;

namespace {

// Drives particle systems through the Director in fixed steps of a sixtieth of a second and checks
// the particle fields, counts, log lines and pixels that come out. The fixture installs a running
// scene and points file lookup at the test data. A system advances while it belongs to that scene,
// so the usual order is to load it into the scene, set it up, run for some seconds and then
// inspect it. The two tests at the end need no scene: they parse a property list held in a string
// and check the configuration read from it.
constexpr float kDt = 1.f / 60;

class ParticleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::reset();
        auto& fu = FileUtils::getInstance();
        // The resource root and search paths live in a singleton shared with other tests in the
        // process, so they are remembered before being replaced and written back in TearDown.
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        fu.setResourceRoot(CAFE_TEST_DATA);
        fu.setSearchPaths({});
        logId_ = addLogObserver([this](const std::string& l) { lines_.push_back(l); });
        auto& d = Director::getInstance();
        // Design and frame sizes are equal, so one design unit is one pixel and a height y lands
        // on row 480 - y. The drawing test's limits depend on this.
        d.setDesignResolutionSize({320, 480});
        d.setFrameSize({320, 480});
        scene_ = Scene::create();
        d.runScene(scene_);
    }
    void TearDown() override {
        // The observer captures this fixture, so it must be gone before the fixture is destroyed.
        // Removing it first also keeps the remaining teardown from appending to lines_.
        removeLogObserver(logId_);
        scene_.reset();
        Director::reset();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setResourceRoot(savedRoot_);
        FileUtils::getInstance().setSearchPaths(savedPaths_);
    }
    // Turns seconds into a whole number of steps. Adding 0.5 before truncating rounds to nearest,
    // so run(0.3f) makes 18 steps even if the float quotient falls just under 18.
    void run(float seconds) {
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) Director::getInstance().step(kDt);
    }
    bool logged(const std::string& line) const {
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }
    // Returns null and leaves the scene alone when the file cannot be loaded. Otherwise the scene
    // holds the system too, which is what lets run() advance it.
    Ref<ParticleSystem> load(const std::string& name) {
        auto ps = ParticleSystem::create(name);
        if (ps) scene_->addChild(ps);
        return ps;
    }
    Ref<Scene> scene_;
    std::vector<std::string> lines_;
    int logId_ = 0;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(ParticleTest, ReadsGravityModeFile) {
    auto ps = ParticleSystem::create("particles/gravity.plist");
    ASSERT_TRUE(ps);
    const ParticleConfig& c = ps->getConfig();
    EXPECT_EQ(c.mode, ParticleConfig::Mode::GRAVITY);
    EXPECT_EQ(ps->getTotalParticles(), 20u);
    EXPECT_FLOAT_EQ(ps->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_FLOAT_EQ(c.life, 2);
    EXPECT_FLOAT_EQ(c.lifeVar, 0.5f);
    // 20 particles spread over a life of 2 s give 10 a second.
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 10); // maxParticles / particleLifespan
    EXPECT_EQ(c.gravity, Vec2(0, -50));
    EXPECT_FLOAT_EQ(c.speed, 100);
    EXPECT_FLOAT_EQ(c.speedVar, 20);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.tangentialAccel, 5);
    EXPECT_FLOAT_EQ(c.tangentialAccelVar, 1);
    EXPECT_EQ(c.posVar, Vec2(7, 3));
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.startColorVar.b, 0.2f);
    EXPECT_FLOAT_EQ(c.endColor.b, 1);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_FLOAT_EQ(c.endSpin, 180);
    EXPECT_TRUE(ps->isBlendAdditive());
    // The designer's source position becomes the node position.
    EXPECT_EQ(ps->getPosition(), Vec2(160, 240));
    // The texture next to the file.
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
}

TEST_F(ParticleTest, ARelativeResourceRootFindsTheFileAndItsTexture) {
    auto& fu = FileUtils::getInstance();
    // Expressed from the directory the test runs in, so the same data is reached through a root
    // that does not start with a slash.
    const std::filesystem::path rel = std::filesystem::relative(CAFE_TEST_DATA, std::filesystem::current_path());
    ASSERT_TRUE(rel.is_relative());
    fu.setResourceRoot(rel.string());
    // Lets the bare name resolve inside particles/, so the texture has to be found from the
    // resolved file's place rather than from the name passed in.
    fu.setSearchPaths({"particles"});
    auto ps = load("gravity.plist");
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr) << "the texture beside the file";
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
    const std::string full = fu.fullPathForFilename("gravity.plist");
    EXPECT_EQ(full.front(), '/');
    EXPECT_EQ(fu.fullPathForFilename(full), full) << "a resolved path resolves to itself";
    EXPECT_TRUE(fu.getContents(full));
}

TEST_F(ParticleTest, ReadsRadiusModeFileWithEmbeddedTexture) {
    auto ps = ParticleSystem::create("particles/radius.plist");
    ASSERT_TRUE(ps);
    const ParticleConfig& c = ps->getConfig();
    EXPECT_EQ(c.mode, ParticleConfig::Mode::RADIUS);
    EXPECT_FLOAT_EQ(c.startRadius, 100);
    EXPECT_FLOAT_EQ(c.startRadiusVar, 10);
    EXPECT_FLOAT_EQ(c.endRadius, 0);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, 90);
    EXPECT_FLOAT_EQ(c.endSize, ParticleConfig::kSizeEqualToStart);
    EXPECT_FALSE(ps->isBlendAdditive());
    EXPECT_EQ(c.blend, BlendFunc::ALPHA_PREMULTIPLIED);
    // textureFileName is not shipped, so the gzip'd base64 PNG is used: 4 x 2 opaque red.
    Texture* t = ps->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 4);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    // With 4 pixels to a row, index 5 is column 1 of row 1, so the second row is checked as well
    // as the first.
    EXPECT_EQ(t->data()[5], 0xffff0000u);
}

TEST_F(ParticleTest, RadiusParticlesCircleAndShrinkTowardsTheCentre) {
    auto ps = load("particles/radius.plist");
    ASSERT_TRUE(ps);
    // Grouped positions are measured from the emitter, so the length of pos can be compared with
    // the particle's radius below.
    ps->setPositionType(ParticleSystem::PositionType::GROUPED);
    run(0.3f);
    ASSERT_GT(ps->getParticleCount(), 0u);
    for (const auto& p : ps->getParticles()) {
        float r = p.pos.length();
        // The start radius is 100 with a variance of 10, so 110 is the outer limit; the rest is
        // rounding slack.
        EXPECT_LE(r, 110.5f);
        EXPECT_NEAR(r, p.radius, 1e-3);
        EXPECT_LT(p.deltaRadius, 0); // from maxRadius to minRadius over its life
        EXPECT_FLOAT_EQ(p.size, 8);  // finish size -1: same as start
    }
}

TEST_F(ParticleTest, StartValuesStayInsideTheirVarianceRanges) {
    auto ps = load("particles/gravity.plist");
    ASSERT_TRUE(ps);
    ps->setPositionType(ParticleSystem::PositionType::GROUPED);
    std::vector<float> greens, sizes, lives;
    // Sample particles in the frame they are born (one step of change at most), before the
    // first ones die (life >= 1.5 s), so new ones are the tail of the list.
    ps->setTotalParticles(500);
    // 84 frames are 1.4 s, which at 100 a second gives about 140 births: above the 100 samples
    // required below, under the cap of 500, and over before the shortest life of 1.5 s ends.
    ps->setEmissionRate(100);
    for (int frame = 0; frame < 84; ++frame) {
        size_t before = ps->getParticleCount();
        Director::getInstance().step(kDt);
        const auto& all = ps->getParticles();
        // The count before the step is the index of the first newborn, which holds while nothing
        // dies. The min keeps the start index within the list if it ever shrank.
        for (size_t i = std::min(before, all.size()); i < all.size(); ++i) {
            const auto& p = all[i];
            EXPECT_NEAR(p.color.r, 1, 0.02);
            // Green starts at 0.5 with a variance of 0.1. The extra 0.02 allows for the step of
            // drift towards the end colour that a newborn may already have taken.
            EXPECT_GE(p.color.g, 0.4f - 0.02f);
            EXPECT_LE(p.color.g, 0.6f + 0.02f);
            EXPECT_GE(p.color.b, 0.05f - 0.02f);
            EXPECT_LE(p.color.b, 0.45f + 0.02f);
            EXPECT_GE(p.size, 12 - 0.2f);
            EXPECT_LE(p.size, 20 + 0.2f);
            // Life is 2 s give or take 0.5 s. The lower limit is loosened by two steps because a
            // newborn may already have aged during the step that created it.
            EXPECT_GE(p.timeToLive, 1.5f - 2 * kDt);
            EXPECT_LE(p.timeToLive, 2.5f);
            greens.push_back(p.color.g);
            sizes.push_back(p.size);
            lives.push_back(p.timeToLive);
        }
    }
    ASSERT_GT(greens.size(), 100u);
    // The variance is used, not ignored: values spread over most of their range.
    auto spread = [](const std::vector<float>& v) {
        auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return *hi - *lo;
    };
    // The full widths are 0.2 for green, 8 for size and 1 s for life, so each limit asks for
    // roughly 60 percent of the range.
    EXPECT_GT(spread(greens), 0.12f);
    EXPECT_GT(spread(sizes), 5);
    EXPECT_GT(spread(lives), 0.6f);
}

TEST_F(ParticleTest, ForeverDurationKeepsEmitting) {
    auto ps = load("particles/gravity.plist");
    ASSERT_TRUE(ps);
    run(1);
    EXPECT_NEAR(int(ps->getParticleCount()), 10, 1); // 10 per second, none dead yet
    run(10);
    EXPECT_TRUE(ps->isActive());
    // At 10 a second and lives of at least 1.5 s, about 15 are alive at the least; the file's
    // maximum of 20 is the upper limit.
    EXPECT_GE(ps->getParticleCount(), 15u);
    EXPECT_LE(ps->getParticleCount(), 20u);
}

TEST_F(ParticleTest, FiniteDurationStopsAndAutoRemoves) {
    auto ps = load("particles/radius.plist");
    ASSERT_TRUE(ps);
    ps->setAutoRemoveOnFinish(true);
    run(0.6f);
    EXPECT_FALSE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0u); // the last ones live on
    // Running out of time to emit is not yet finishing: the node stays in the scene until its last
    // particle has died.
    EXPECT_EQ(ps->getParent(), scene_.get());
    run(1.2f);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    // The test's own reference keeps the system valid after the scene has dropped it, so it can
    // still be asked for its parent.
    EXPECT_EQ(ps->getParent(), nullptr);
}

TEST_F(ParticleTest, StopLetsParticlesFinishAndResetStartsAfresh) {
    auto ps = load("particles/gravity.plist");
    ASSERT_TRUE(ps);
    run(1);
    unsigned alive = ps->getParticleCount();
    ASSERT_GT(alive, 5u);
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), alive);
    run(0.5f);
    EXPECT_LE(ps->getParticleCount(), alive);
    // Together with the half second before, 3 s have passed since the stop, longer than the
    // longest life of 2.5 s.
    run(2.5f);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    run(0.5f);
    EXPECT_GT(ps->getParticleCount(), 2u);
    ps->resetSystem(); // clears the living ones
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST_F(ParticleTest, RunsOnlyInTheRunningScene) {
    auto ps = ParticleSystem::create("particles/gravity.plist");
    ASSERT_TRUE(ps);
    // The Director steps for a second, but the system has no parent yet, so it must not emit.
    run(1);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    scene_->addChild(ps);
    run(1);
    unsigned n = ps->getParticleCount();
    EXPECT_GT(n, 0u);
    // Detached without cleanup, the system must keep its particles frozen while the Director goes
    // on stepping.
    ps->removeFromParentAndCleanup(false);
    run(1);
    EXPECT_EQ(ps->getParticleCount(), n);
    scene_->addChild(ps); // back in the scene it carries on
    run(0.5f);
    // It has run for 1 s so far and now 0.5 s more. Lives last at least 1.5 s, so births outnumber
    // deaths and the count must have grown.
    EXPECT_NE(ps->getParticleCount(), n);
}

TEST_F(ParticleTest, SameSeedSameParticlesOtherSeedOthers) {
    // Loads a system of its own for each call and seeds it before the first step, so the whole run
    // depends on the seed. Positions are copied out before the system leaves the scene, and its
    // removal keeps it from running alongside the next one.
    auto positions = [&](uint32_t seed) {
        auto ps = load("particles/gravity.plist");
        ps->setSeed(seed);
        run(1.5f);
        std::vector<Vec2> out;
        for (auto& p : ps->getParticles()) out.push_back(p.pos);
        ps->removeFromParent();
        return out;
    };
    auto a = positions(7), b = positions(7), c = positions(8);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleTest, FreeParticlesStayWhereTheyWereEmitted) {
    auto freeSys = load("particles/gravity.plist");
    auto grouped = load("particles/gravity.plist");
    grouped->setPositionType(ParticleSystem::PositionType::GROUPED);
    run(0.5f);
    ASSERT_GT(freeSys->getParticleCount(), 0u);
    // Gives the world position at which the oldest listed particle would be drawn. No step runs
    // between the two measurements, so both look at the same particle and just the node's move can
    // change the result.
    auto worldOf = [](ParticleSystem& ps) {
        const auto& p = ps.getParticles().front();
        return ps.convertToWorldSpace(ps.particleDrawPosition(p));
    };
    Vec2 freeBefore = worldOf(*freeSys), groupedBefore = worldOf(*grouped);
    freeSys->setPosition(freeSys->getPosition() + Vec2(50, 0));
    grouped->setPosition(grouped->getPosition() + Vec2(50, 0));
    Vec2 freeAfter = worldOf(*freeSys), groupedAfter = worldOf(*grouped);
    EXPECT_NEAR(freeAfter.x, freeBefore.x, 1e-3);
    EXPECT_NEAR(groupedAfter.x, groupedBefore.x + 50, 1e-3);
}

TEST_F(ParticleTest, KeepsFramesLiveOnlyWhileSomethingMoves) {
    auto& d = Director::getInstance();
    auto ps = load("particles/radius.plist");
    ASSERT_TRUE(ps);
    auto target = Texture::create(320, 480);
    // Composes one frame into the target, after which needsRedraw() tells whether another is
    // wanted.
    auto frame = [&] {
        Renderer r(*target);
        d.drawScene(r, d.designToTarget(320, 480));
    };
    run(0.2f);
    frame();
    EXPECT_TRUE(d.needsRedraw());
    run(2);
    frame();
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_FALSE(d.needsRedraw());
    // The system has finished and frames are idle, so the reset itself has to ask for a redraw; no
    // step follows to do it.
    ps->resetSystem();
    EXPECT_TRUE(d.needsRedraw());
}

TEST_F(ParticleTest, DrawsAdditiveParticlesAroundTheEmitter) {
    auto& d = Director::getInstance();
    auto ps = load("particles/gravity.plist");
    ASSERT_TRUE(ps);
    // Replaces the position taken from the file, (160, 240), so the limits below are counted from
    // (100, 100).
    ps->setPosition(100, 100);
    run(0.5f);
    auto target = Texture::create(320, 480);
    {
        // The inner scope closes the renderer before the pixels are read.
        Renderer r(*target);
        r.clear({0, 0, 0, 255});
        d.drawScene(r, d.designToTarget(320, 480));
    }
    // Particles rise from (100, 100) design, i.e. row 380 of the frame, by up to ~60 units.
    int lit = 0, far = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x) {
            uint32_t p = target->data()[y * 320 + x];
            // Pixels are 0xAARRGGBB, so this is the red channel. On the opaque black background a
            // value above 40 can come only from particles.
            if (((p >> 16) & 0xff) > 40) {
                ++lit;
                // Counts lit pixels outside columns 60 to 140 and rows 290 to 400. The fastest
                // particle covers 120 x 0.5 = 60 units; with 3 of position variance and half a
                // start size of 20 that makes 73, inside the 90 rows allowed above the emitter.
                far += std::abs(x - 100) > 40 || y > 400 || y < 290;
            }
        }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(far, 0);
}

TEST_F(ParticleTest, MissingOrBrokenFilesGiveNullAndTheirLogLine) {
    struct Case {
        const char* file;
        const char* line;
    } cases[] = {
        {"particles/none-such.plist", "[engine] particle file not found: particles/none-such.plist"},
        {"particles/corrupt.plist", "[engine] particle file unreadable: particles/corrupt.plist"},
        {"particles/nomax.plist", "[engine] particle file unreadable: particles/nomax.plist"},
        {"particles/dot.png", "[engine] particle file unreadable: particles/dot.png"},
    };
    for (const auto& c : cases) {
        // Forgets the previous case's lines, so each file has to produce its own.
        lines_.clear();
        EXPECT_FALSE(ParticleSystem::create(c.file)) << c.file;
        EXPECT_TRUE(logged(c.line)) << c.file;
    }
}

// A description names its texture; the name may not lead out of the resources, even to a
// picture that exists there.
TEST_F(ParticleTest, TextureNamesLeavingTheResourcesAreIgnored) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("cafe-particle-names-" + std::to_string(::getpid()));
    fs::create_directories(dir / "particles");
    // The picture really exists where both names lead, so a missing file cannot be the reason it
    // is not used.
    fs::copy_file(std::string(CAFE_TEST_DATA) + "/particles/dot.png", dir / "outside.png",
                  fs::copy_options::overwrite_existing);
    std::ifstream in(std::string(CAFE_TEST_DATA) + "/particles/gravity.plist");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One name climbs out of particles/ with "..", the other is an absolute path.
    const std::string names[] = {"../outside.png", (dir / "outside.png").string()};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::string own = text;
        // 7 is the length of "dot.png". The file must contain that name: otherwise find() returns
        // npos and replace() throws.
        own.replace(own.find("dot.png"), 7, name);
        std::string file = (dir / "particles/escape.plist").string();
        // The temporary stream is destroyed at the end of the statement, so the file is flushed
        // and closed before create() reads it.
        std::ofstream(file, std::ios::trunc) << own;
        lines_.clear();
        auto ps = ParticleSystem::create(file);
        ASSERT_TRUE(ps);
        ASSERT_TRUE(ps->getTexture());
        EXPECT_EQ(ps->getTexture()->getPath(), "") << "not a picture read from a file";
        EXPECT_TRUE(logged("[engine] particle file " + file + ": texture name " + name +
                           " points outside the resources; ignored"));
        // Counts on the cache being empty at the start, which the TearDown of earlier tests in
        // this fixture ensures.
        EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
    }
    fs::remove_all(dir);
}

TEST_F(ParticleTest, MissingTextureFallsBackToRoundDots) {
    ParticleConfig cfg;
    cfg.totalParticles = 5;
    cfg.life = 1;
    cfg.emissionRate = 5;
    auto ps = ParticleSystem::createWithConfig(cfg);
    ASSERT_NE(ps->getTexture(), nullptr);
    // The dot is close to opaque at (16, 16) and fully transparent in the corner, which tells a
    // round dot from a filled square.
    EXPECT_GT(ps->getTexture()->alphaAt(16, 16), 200);
    EXPECT_EQ(ps->getTexture()->alphaAt(0, 0), 0);
}

TEST_F(ParticleTest, TotalParticlesCapsTheLiving) {
    auto ps = load("particles/gravity.plist");
    // Half a second at this rate would give 500 particles, far past the file's maximum of 20.
    ps->setEmissionRate(1000);
    run(0.5f);
    EXPECT_EQ(ps->getParticleCount(), 20u);
    ps->setTotalParticles(5);
    // No step runs in between, so lowering the maximum has to drop the surplus particles at once.
    EXPECT_EQ(ps->getParticleCount(), 5u);
    run(0.5f);
    EXPECT_EQ(ps->getParticleCount(), 5u);
}

// A damaged description's huge size (or one set in code) is held at the largest size: the
// particle covers the whole target instead of overflowing the renderer's pixel arithmetic.
TEST_F(ParticleTest, AHugeSizeIsHeldAndItsParticleCoversTheTarget) {
    ParticleConfig cfg;
    cfg.totalParticles = 1;
    cfg.emissionRate = 100;
    // Outlasts the half second run, so the one particle allowed is still alive when it is
    // inspected.
    cfg.life = 10;
    cfg.startSize = 6.7e20f;
    // The end size is beyond the limit too. Were it ordinary, the size would already have shrunk
    // from the maximum by the time it is compared.
    cfg.endSize = 1e30f;
    cfg.startColor = cfg.endColor = Color4F{1, 1, 1, 1};
    auto tex = Texture::create(8, 8);
    tex->fill(Color4B{255, 0, 0, 255});
    auto ps = ParticleSystem::createWithConfig(cfg, tex);
    ps->setPosition(160, 240);
    scene_->addChild(ps);
    run(0.5f);
    ASSERT_EQ(ps->getParticleCount(), 1u);
    EXPECT_EQ(ps->getParticles()[0].size, ParticleConfig::kMaxSize);
    auto target = Texture::create(320, 480);
    {
        Renderer r(*target);
        r.clear({0, 0, 0, 255});
        Director::getInstance().drawScene(r, Director::getInstance().designToTarget(320, 480));
    }
    // Two opposite corners and the centre; the particle sits at the centre, so it has to reach
    // both corners.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{160, 240}, std::pair{319, 479}})
        EXPECT_EQ(target->data()[y * 320 + x] >> 16 & 0xff, 255u) << x << ", " << y;
}

} // namespace

namespace {

// Sizes are held within the largest size where they are read; "-1" (the end size of the start)
// and ordinary sizes stay as written.
TEST(ParticleConfigKeys, SizesAreHeldWithinTheLargestSize) {
    auto doc = plist::parse("<plist><dict><key>maxParticles</key><integer>10</integer>"
                            "<key>startParticleSize</key><real>-6.7e20</real>"
                            "<key>startParticleSizeVariance</key><real>25</real>"
                            "<key>finishParticleSize</key><real>-1</real>"
                            "<key>finishParticleSizeVariance</key><real>1e300</real></dict></plist>");
    ASSERT_TRUE(doc && doc->dict());
    ParticleConfig cfg;
    ASSERT_TRUE(ParticleSystem::parseConfig(*doc->dict(), cfg, nullptr));
    // The limit works in both directions: a large negative size is held at the negative bound, not
    // turned positive or set to zero.
    EXPECT_EQ(cfg.startSize, -4096.f);
    EXPECT_EQ(cfg.startSizeVar, 25.f);
    EXPECT_EQ(cfg.endSize, ParticleConfig::kSizeEqualToStart);
    // 1e300 is too large even for a float, so it has to be limited without ending up as infinity.
    EXPECT_EQ(cfg.endSizeVar, 4096.f);
}

// Whole-number keys hold values no int can: the file still loads, with the defaults for them.
TEST(ParticleConfigKeys, OutOfRangeWholeNumbersReadAsTheirDefaults) {
    auto doc = plist::parse("<plist><dict><key>maxParticles</key><integer>10</integer>"
                            "<key>emitterType</key><real>1e30</real>"
                            "<key>blendFuncSource</key><real>-1e30</real>"
                            "<key>blendFuncDestination</key><real>1e300</real></dict></plist>");
    ASSERT_TRUE(doc && doc->dict());
    ParticleConfig cfg;
    std::string why;
    ASSERT_TRUE(ParticleSystem::parseConfig(*doc->dict(), cfg, &why)) << why;
    // 1e30 does not fit an int, so the emitter type falls back to the mode a fresh configuration
    // has.
    EXPECT_EQ(cfg.mode, ParticleConfig::Mode::GRAVITY);
    EXPECT_EQ(cfg.blend, BlendFunc::ALPHA_PREMULTIPLIED);
    // The valid key beside the bad ones is still read.
    EXPECT_EQ(cfg.totalParticles, 10u);
}

} // namespace
