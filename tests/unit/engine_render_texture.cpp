// Off-screen targets: drawing passes, pixel formats, the displayed sprite, JPEG files, read-back.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/BackgroundWork.h"
#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "engine/RenderTexture.h"
#include "engine_render_fixture.h"
#include "test_jpeg.h"

using namespace eng;
using namespace rendertest;
using testjpeg::Jpeg;
using testjpeg::readJpeg;
namespace fs = std::filesystem;

namespace {

// Gives each test a scratch folder of its own as the engine's writable path, so relative file
// names land there and nothing survives the test. SetUp deletes the folder without making it
// again; a test that writes files itself creates it first.
class RenderTextureTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The process id keeps test processes running side by side out of each other's files.
        dir_ = fs::temp_directory_path() / ("cafe-rt-" + std::to_string(::getpid()));
        // A run that died before its TearDown may have left files under the same id, and an old
        // photo could make a save look successful.
        fs::remove_all(dir_);
        FileUtils::getInstance().setWritablePath(dir_.string());
    }
    void TearDown() override {
        // The path is held by a singleton that outlives the fixture, so it is reset before the
        // folder goes.
        FileUtils::getInstance().setWritablePath("");
        fs::remove_all(dir_);
        RenderTest::TearDown();
    }
    fs::path dir_;
};

// Compares channel by channel because JPEG is lossy. A tolerance on the packed value would not do:
// one step of red alone changes it by 65536.
void expectNear(uint32_t got, uint32_t want, int tolerance) {
    EXPECT_NEAR(chA(got), chA(want), tolerance);
    EXPECT_NEAR(chR(got), chR(want), tolerance);
    EXPECT_NEAR(chG(got), chG(want), tolerance);
    EXPECT_NEAR(chB(got), chB(want), tolerance);
}

// A large texture let go hands its pixels to the next of its size, cleared; one of another size
// makes its own. Released on another thread (a photo's target on the worker) as well.
TEST(TexturePixels, ALargeTextureLetGoHandsItsPixelsClearedToTheNextOfItsSize) {
    constexpr int kW = 1024, kH = 1024;
    // The threshold counts pixels. Here there are 1,048,576; below the limit the texture's memory
    // would not be kept for reuse and the checks would mean nothing.
    static_assert(size_t(kW) * kH >= Texture::kSparePixelsFrom);
    for (bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker);
        Ref<Texture> a = Texture::create(kW, kH);
        ASSERT_NE(a, nullptr);
        // Non-zero pixels, so that the zeros found at the end prove a clearing and not memory that
        // was blank all along.
        std::fill(a->data(), a->data() + kW * kH, 0xff336699u);
        const uint32_t* pixels = a->data();
        Ref<Texture> other = Texture::create(kW, kH / 2); // held: it cannot take them
        if (onWorker) {
            // The shared pointer makes the job copyable while the Ref itself stays single. Moving
            // a into it leaves the job with the reference to drop, so the texture dies on the
            // worker.
            auto held = std::make_shared<Ref<Texture>>(std::move(a));
            background::run([held] { *held = nullptr; }, nullptr);
            // Without this wait c could be created before the worker has let the texture go, and
            // would then get memory of its own.
            background::waitIdle();
            background::deliver();
        } else {
            a = nullptr;
        }
        // 1024 x 513 matches neither the texture let go nor the one still held. It is asked for
        // before c, which shows that a request of another size leaves the spare pixels in place.
        Ref<Texture> b = Texture::create(kW, kH / 2 + 1);
        EXPECT_NE(b->data(), pixels) << "another size";
        Ref<Texture> c = Texture::create(kW, kH);
        EXPECT_EQ(c->data(), pixels) << "the same size takes them";
        EXPECT_TRUE(std::all_of(c->data(), c->data() + kW * kH, [](uint32_t p) { return p == 0; })) << "cleared";
    }
}

TEST_F(RenderTextureTest, PassClearsThenDrawsNodesInTheTargetsSpace) {
    auto rt = RenderTexture::create(16, 8);
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->getPixelsWide(), 16);
    EXPECT_EQ(rt->getPixelsHigh(), 8);
    auto dot = Sprite::createWithTexture(solid(2, 2, kRed));
    dot->setPosition(3, 2); // lower-left origin: covers x 2..3, y 1..2 counted from the bottom
    auto parent = Node::create();
    parent->setPosition(500, 500); // the node's real parent does not move it in the target
    parent->addChild(dot);
    // Opaque blue, so a pixel the dot misses reads as kBlue and not as leftover or transparent.
    rt->beginWithClear(0, 0, 1, 1);
    EXPECT_TRUE(rt->isInPass());
    rt->visitInto(dot.get());
    rt->end();
    EXPECT_FALSE(rt->isInPass());
    auto px = rt->readPixels();
    ASSERT_EQ(px.size(), 16u * 8u);
    // readPixels gives the top row first, while the test thinks from the bottom up. For (2, 1) the
    // index is (7 - 1) * 16 + 2 = 98.
    auto atUp = [&](int x, int y) { return px[size_t(7 - y) * 16 + x]; };
    EXPECT_EQ(atUp(2, 1), kRed);
    EXPECT_EQ(atUp(3, 2), kRed);
    // The pixels just right of the dot and just above it: a shift by one in either direction would
    // turn one of these checks red.
    EXPECT_EQ(atUp(4, 2), kBlue);
    EXPECT_EQ(atUp(2, 3), kBlue);
    EXPECT_EQ(atUp(0, 0), kBlue);
}

TEST_F(RenderTextureTest, BeginWithoutClearKeepsEarlierDrawing) {
    auto rt = RenderTexture::create(8, 8);
    auto a = ColorLayer::create(Color4B{255, 0, 0, 255}, 4, 8);
    auto b = ColorLayer::create(Color4B{0, 255, 0, 255}, 4, 8);
    b->setPosition(4, 0);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitInto(a.get());
    rt->end();
    // No clear here. The layers cover x 0..3 and x 4..7, so the red at x 1 can have come from the
    // first pass alone.
    rt->begin();
    rt->visitInto(b.get());
    rt->end();
    EXPECT_EQ(rt->getTexture()->pixelAt(1, 1), kRed);
    EXPECT_EQ(rt->getTexture()->pixelAt(6, 1), kGreen);
}

TEST_F(RenderTextureTest, VisitOutsideAPassIsLoggedAndIgnored) {
    auto rt = RenderTexture::create(4, 4);
    auto a = ColorLayer::create(Color4B{255, 0, 0, 255}, 4, 4);
    rt->visitInto(a.get());
    EXPECT_EQ(rt->getTexture()->pixelAt(1, 1), kClear);
    EXPECT_EQ(countLines("[engine] render texture visit outside begin/end ignored"), 1);
}

TEST_F(RenderTextureTest, EndMarksTheTextureChangedForCachesAndIdleFrames) {
    auto rt = RenderTexture::create(4, 4);
    uint64_t v = rt->getTexture()->getVersion();
    // The pass is empty on purpose: the version moves on even when nothing was drawn.
    rt->begin();
    rt->end();
    EXPECT_NE(rt->getTexture()->getVersion(), v);
}

// One clear colour and the pixel it must leave. The name becomes part of the test's name, so it is
// limited to letters, digits and underscores.
struct FormatCase {
    const char* name;
    PixelFormat format;
    // Straight, not premultiplied, and deliberately free to lie outside 0..1 or be NaN.
    float r, g, b, a;
    // Packed as 0xAARRGGBB with colour premultiplied. For (1, 0.5, 0, 0.5): red 0.5 x 255 rounds
    // to 0x80, green 0.25 x 255 to 0x40. In 565, red 0.2 becomes level 6 of 31, expanded to 6 << 3
    // | 6 >> 2 = 0x31.
    uint32_t expected;
};

class RenderTextureFormatTest : public RenderTextureTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(RenderTextureFormatTest, ClearGivesTheFormatsPixel) {
    const auto& c = GetParam();
    auto rt = RenderTexture::create(4, 4, c.format, true); // the depth-stencil flag is accepted
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->getPixelFormat(), c.format);
    rt->beginWithClear(c.r, c.g, c.b, c.a);
    rt->end();
    // Index 5 is the second pixel of the second row in a picture 4 wide; after a clear every pixel
    // should be alike.
    EXPECT_EQ(rt->readPixels()[5], c.expected);
    rt->clear(c.r, c.g, c.b, c.a); // outside a pass as well
    EXPECT_EQ(rt->readPixels()[5], c.expected);
}

// 565 keeps 5, 6 and 5 bits (expanded back by bit replication) and has no alpha.
INSTANTIATE_TEST_SUITE_P(
    Formats, RenderTextureFormatTest,
    ::testing::Values(FormatCase{"rgba_premultiplies", PixelFormat::RGBA8888, 1, 0.5f, 0, 0.5f, 0x80804000u},
                      FormatCase{"rgba_opaque", PixelFormat::RGBA8888, 0.2f, 0.4f, 0.6f, 1, 0xff336699u},
                      FormatCase{"rgb565_quantises", PixelFormat::RGB565, 0.2f, 0.4f, 0.6f, 1, 0xff31659cu},
                      FormatCase{"rgb565_is_opaque", PixelFormat::RGB565, 1, 1, 1, 0, 0xff000000u},
                      FormatCase{"out_of_range_clamped", PixelFormat::RGBA8888, 7, -3, NAN, 1, 0xffff0000u}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTextureTest, Rgb565DrawingIsQuantisedAtTheEndOfThePass) {
    auto rt = RenderTexture::create(4, 4, PixelFormat::RGB565);
    // Half-covering colour over black blends to values that need not be 565 levels, so the
    // quantising has something to do.
    auto half = ColorLayer::create(Color4B{0x33, 0x66, 0x99, 128}, 4, 4);
    rt->beginWithClear(0, 0, 0, 1);
    rt->visitInto(half.get());
    rt->end();
    uint32_t p = rt->readPixels()[0];
    EXPECT_EQ(chA(p), 255);
    // Every channel sits on a 5/6/5 level.
    auto on = [](uint8_t v, int bits) {
        int levels = (1 << bits) - 1;
        // Rounds to the nearest level, then expands it again; a value already on a level comes
        // back unchanged. With 5 bits, 156 gives level 19 and 156 again, while 153 also gives
        // level 19 and so fails.
        int q = (v * levels + 127) / 255;
        int back = bits == 5 ? (q << 3 | q >> 2) : (q << 2 | q >> 4);
        return back == v;
    };
    EXPECT_TRUE(on(chR(p), 5));
    EXPECT_TRUE(on(chG(p), 6));
    EXPECT_TRUE(on(chB(p), 5));
    // About half of 0x99 is 76. Five-bit levels lie some 8 apart, so rounding may move the value
    // by about 4.
    EXPECT_NEAR(chB(p), 0x99 / 2, 5);
}

TEST_F(RenderTextureTest, RefusesSizesItCannotHold) {
    // Zero, negative and far too large. The last is 10,000,000,000 pixels, a product that does not
    // fit a 32-bit int.
    for (auto [w, h] : {std::pair{0, 4}, {4, -1}, {100000, 100000}}) {
        EXPECT_FALSE(RenderTexture::create(w, h)) << w << "x" << h;
    }
    EXPECT_EQ(countLines("[engine] render texture of size"), 3);
}

TEST_F(RenderTextureTest, DisplayedSpriteIsCentredAndFiltersAsAsked) {
    // Left column black, right column white; shown at 4x, nearest keeps the edge hard.
    auto rt = RenderTexture::create(2, 1);
    auto white = ColorLayer::create(Color4B{255, 255, 255, 255}, 1, 1);
    white->setPosition(1, 0);
    rt->beginWithClear(0, 0, 0, 1);
    rt->visitInto(white.get());
    rt->end();
    rt->setPosition(8, 4);
    rt->setScale(4); // 8 x 4 around (8, 4): x 4..11
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "nearest");
        // The filter belongs to the texture under the displayed sprite, so it can be switched
        // between renders without drawing the target again.
        if (smooth) rt->getSprite()->getTexture()->setAntiAliasTexParameters();
        else rt->getSprite()->getTexture()->setAliasTexParameters();
        auto t = render(rt.get(), 16, 8);
        // Columns 3 and 12 lie just outside the picture and stay transparent, which pins both its
        // centre and its width.
        EXPECT_EQ(chA(at(*t, 3, 4)), 0);
        EXPECT_EQ(at(*t, 4, 4), 0xff000000u);
        EXPECT_EQ(at(*t, 11, 4), 0xffffffffu);
        EXPECT_EQ(chA(at(*t, 12, 4)), 0);
        // The last column of the black half. Its centre, 7.5, falls at 0.875 in texels, between
        // the texel centres 0.5 and 1.5: linear filtering mixes in about 3/8 white, nearest takes
        // plain black.
        uint8_t mid = chR(at(*t, 7, 4));
        if (smooth) EXPECT_GT(mid, 20);
        else EXPECT_EQ(mid, 0);
    }
}

TEST_F(RenderTextureTest, SavesAJpegInTheWritableFolderOrAtAnAbsolutePath) {
    auto rt = RenderTexture::create(32, 16);
    auto left = ColorLayer::create(Color4B{200, 30, 30, 255}, 16, 16);
    rt->beginWithClear(0.1f, 0.6f, 0.2f, 1);
    rt->visitInto(left.get());
    rt->end();
    ASSERT_TRUE(rt->saveToFile("photo.jpg"));
    Jpeg j;
    ASSERT_TRUE(readJpeg((dir_ / "photo.jpg").string(), j));
    EXPECT_EQ(j.width, 32);
    EXPECT_EQ(j.height, 16);
    // Both samples lie 12 pixels from the colour edge at x 16, away from the smearing JPEG causes
    // there. The second is the clear colour: 0.1, 0.6 and 0.2 of 255 are about 26, 153 and 51.
    expectNear(j.argbAt(4, 8), argb(255, 200, 30, 30), 12);
    expectNear(j.argbAt(28, 8), argb(255, 26, 153, 51), 12);
    std::string abs = (dir_ / "elsewhere.jpg").string();
    EXPECT_TRUE(rt->saveToFile(abs, 50));
    EXPECT_TRUE(fs::exists(abs));
}

// Off the frame thread: one whole photo under its name, answered on a later step, never inside
// the call nor by the worker; a target still shared is copied, so drawing into it at once
// changes nothing in the file.
TEST_F(RenderTextureTest, ABackgroundSaveWritesOneWholePhotoAndAnswersOnALaterStep) {
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared target" : "handed over");
        auto rt = RenderTexture::create(32, 16);
        auto red = ColorLayer::create(Color4B{200, 30, 30, 255}, 32, 16);
        rt->beginWithClear(0, 0, 0, 1);
        rt->visitInto(red.get());
        rt->end();
        // A second reference keeps the target shared after the move below; in the other round the
        // save receives the sole one.
        Ref<RenderTexture> kept = shared ? rt : nullptr;
        std::vector<bool> answers;
        RenderTexture::saveInBackground(std::move(rt), "photo.jpg", 90, [&](bool ok) { answers.push_back(ok); });
        // Blue over the red: if the worker read the live pixels, the file could come out blue.
        if (kept) kept->clear(0, 0, 1, 1); // drawn into again while the worker writes
        EXPECT_TRUE(answers.empty()) << "answered inside the call";
        // The writing is finished after this, yet the answer still has to wait for a step of the
        // Director.
        background::waitIdle();
        EXPECT_TRUE(answers.empty()) << "answered by the worker";
        Director::getInstance().step(1.f / 60);
        ASSERT_EQ(answers, std::vector<bool>{true});
        Director::getInstance().step(1.f / 60);
        EXPECT_EQ(answers.size(), 1u) << "answered once";
        Jpeg j;
        ASSERT_TRUE(readJpeg((dir_ / "photo.jpg").string(), j));
        expectNear(j.argbAt(16, 8), argb(255, 200, 30, 30), 12);
        // A leftover temporary file would mean the photo was not moved to its final name.
        EXPECT_FALSE(fs::exists(dir_ / "photo.jpg.tmp"));
        // Otherwise the next round could pass on this round's photo.
        fs::remove(dir_ / "photo.jpg");
    }
    // A name that cannot be written answers false, later too.
    std::vector<bool> answers;
    // The name climbs out of the writable folder. The refusal comes through the callback like a
    // success, not from inside the call.
    RenderTexture::saveInBackground(RenderTexture::create(8, 8), "../escaped.jpg", 90,
                                    [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    background::waitIdle();
    Director::getInstance().step(1.f / 60);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// The game ending (the Director rebuilt) while photos are being written: each file is whole
// under its name or not there at all, no temporary file is left, and no answer reaches the
// world that is gone.
TEST_F(RenderTextureTest, EndingWhileBackgroundSavesRunLeavesWholePhotosAndNoAnswer) {
    int answers = 0;
    for (int i = 0; i < 4; ++i) {
        // More than three million pixels each, to make it likely that writing is still under way
        // when the Director is reset.
        auto rt = RenderTexture::create(1536, 2048);
        rt->clear(0.8f, 0.1f, 0.1f, 1);
        RenderTexture::saveInBackground(std::move(rt), "photo" + std::to_string(i) + ".jpg", 90,
                                        [&](bool) { ++answers; });
    }
    EXPECT_EQ(background::pending(), 4u);
    // The reset has to see the jobs through: nothing is pending straight after it, and the loop
    // below expects all four photos to be there and readable.
    Director::reset();
    EXPECT_EQ(background::pending(), 0u);
    // An answer left in the queue would be delivered by this step of the new Director.
    Director::getInstance().step(1.f / 60);
    EXPECT_EQ(answers, 0);
    for (int i = 0; i < 4; ++i) {
        const fs::path photo = dir_ / ("photo" + std::to_string(i) + ".jpg");
        EXPECT_FALSE(fs::exists(photo.string() + ".tmp"));
        Jpeg j;
        ASSERT_TRUE(readJpeg(photo.string(), j)) << photo;
        EXPECT_EQ(j.width, 1536);
        EXPECT_EQ(j.height, 2048);
    }
}

TEST_F(RenderTextureTest, TransparentAreasSaveAsBlack) {
    auto rt = RenderTexture::create(8, 8);
    // Nothing has been drawn, so every pixel is transparent. JPEG has no alpha channel, and what
    // remains of such pixels is their zero colour.
    ASSERT_TRUE(rt->saveToFile("clear.jpg"));
    Jpeg j;
    ASSERT_TRUE(readJpeg((dir_ / "clear.jpg").string(), j));
    expectNear(j.argbAt(4, 4), 0xff000000u, 4);
}

TEST_F(RenderTextureTest, FailedSavesReportFailureAndLeaveNoFile) {
    auto rt = RenderTexture::create(8, 8);
    EXPECT_FALSE(rt->saveToFile(""));
    EXPECT_EQ(countLines("[engine] render texture save: empty file name"), 1);
    // This name stays inside the writable folder, so it passes the name check and fails at the
    // writing: missing subfolders are not created.
    EXPECT_FALSE(rt->saveToFile("no/such/folder/x.jpg"));
    EXPECT_EQ(countLines("[engine] render texture save failed"), 1);
    // A relative name stays inside the writable folder.
    EXPECT_FALSE(rt->saveToFile("../escaped.jpg"));
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "escaped.jpg"));
    EXPECT_EQ(countLines("[engine] render texture save: name leaves the writable folder: ../escaped.jpg"), 1);
}

TEST_F(RenderTextureTest, TransparentShareCountsPixelsAtOrBelowTheThreshold) {
    auto rt = RenderTexture::create(10, 10);
    EXPECT_FLOAT_EQ(rt->getPercentageTransparent(), 1.f);
    // Each layer covers 25 of the 100 pixels and they do not overlap, leaving 50 untouched.
    auto quarter = ColorLayer::create(Color4B{255, 0, 0, 255}, 5, 5);
    auto faint = ColorLayer::create(Color4B{255, 0, 0, 20}, 5, 5); // alpha 20 <= 0.1 x 255
    faint->setPosition(5, 5);
    rt->begin();
    rt->visitInto(quarter.get());
    rt->visitInto(faint.get());
    rt->end();
    // The limit is 25.5, so the faint 25 pixels count along with the 50 empty ones. At 0.05 it is
    // 12.75, below their alpha of 20, and the 50 remain.
    EXPECT_FLOAT_EQ(rt->getPercentageTransparent(0.1f), 0.75f);
    EXPECT_FLOAT_EQ(rt->getPercentageTransparent(0.05f), 0.5f);
    EXPECT_FLOAT_EQ(rt->getPercentageTransparent(NAN), 0.75f); // falls back to 0.1
}

} // namespace

namespace {

// Reads the file as raw bytes. One that cannot be opened gives an empty string, not an error.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pictures are PNG or JPEG files (downloaded icons are often JPEG): each is told by its
// signature; a damaged or oversized JPEG is refused whole.
TEST_F(RenderTextureTest, PicturesAreReadAsPngOrJpegAndDamagedJpegsAreRefused) {
    // The image writers are called directly here, so the folder must exist beforehand.
    fs::create_directories(dir_);
    std::vector<uint32_t> px(40 * 30, 0xff2080c0u);
    const fs::path jpg = dir_ / "icon.jpg", png = dir_ / "icon.png";
    ASSERT_TRUE(imageio::writeJpeg(jpg.string(), px.data(), 40, 30, 40 * 4, 90));
    ASSERT_TRUE(imageio::writePng(png.string(), px.data(), 40, 30, 40 * 4));
    for (const fs::path& p : {jpg, png}) {
        SCOPED_TRACE(p.string());
        Ref<Texture> t = Texture::createFromFile(p.string());
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getPixelsWide(), 40);
        EXPECT_EQ(t->getPixelsHigh(), 30);
        expectNear(t->pixelAt(20, 15), 0xff2080c0u, 6);
    }
    const std::string bytes = fileBytes(jpg);
    imageio::Image img;
    // The control: these bytes decode whole, so the refusals further down come from the damage or
    // the limit.
    EXPECT_TRUE(imageio::decodeJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img));
    EXPECT_FALSE(imageio::decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img));
    EXPECT_FALSE(Texture::createFromPngData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        << "embedded particle pictures stay PNG";

    // Cut short: the decoder would make up the missing rows.
    const std::string cut = bytes.substr(0, bytes.size() * 2 / 3);
    EXPECT_FALSE(imageio::decodeJpeg(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), img));
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir_ / "cut.jpg", std::ios::binary) << cut;
    EXPECT_FALSE(Texture::createFromFile((dir_ / "cut.jpg").string()));
    // A size beyond the limit is refused before any pixel is decoded.
    EXPECT_FALSE(imageio::decodeJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, 40 * 30 - 1));
    std::string wide = bytes;
    // The baseline frame header. After the two marker bytes come a two-byte length and one byte of
    // precision, so the height starts at offset 5 and the width at 7, high byte first.
    const size_t sof = wide.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    // The frame header's height and width, high bytes: about 16,400 x 16,400 pixels.
    wide[sof + 5] = char(0x40);
    wide[sof + 7] = char(0x40);
    EXPECT_FALSE(imageio::decodeJpeg(reinterpret_cast<const uint8_t*>(wide.data()), wide.size(), img));
    // Bare signatures or pieces of them, with no picture behind. None contains a zero byte, so
    // strlen measures the whole of each.
    for (const char* junk : {"", "\xff\xd8", "\xff\xd8\xff", "\x89PNG\r\n\x1a\n"})
        EXPECT_FALSE(imageio::decodePicture(reinterpret_cast<const uint8_t*>(junk), std::strlen(junk), img)) << junk;
}

} // namespace
