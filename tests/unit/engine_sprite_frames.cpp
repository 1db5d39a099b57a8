// Sprite frames: named rectangles of textures, from code and from sheet descriptions with
// trimmed and turned frames, and the answers for names and files that cannot be used.
#include <filesystem>

#include "engine/ImageIO.h"
#include "engine/SpriteFrameCache.h"
#include "engine_render_fixture.h"

using namespace eng;
using namespace rendertest;
namespace fs = std::filesystem;

namespace {

// A 4 x 3 sheet whose every pixel is distinct: (x, y) holds alpha 255, red 10 * x, green 10 * y.
uint32_t sheetPixel(int x, int y) { return argb(255, uint8_t(10 * x), uint8_t(10 * y), 0); }

// Writes a small sheet image for each test and lets the tests put descriptions beside it, load
// them through the sprite frame cache and compare the resulting frames with the known sheet
// pixels. Because no two sheet pixels are alike, a frame that is shifted, mirrored or turned the
// wrong way cannot pass by chance. The cache is a singleton shared by the tests, so it is emptied
// after each one. Failures are checked by return value, by log line and by the frame being absent.
class SpriteFramesTest : public ResourceRootTest {
  protected:
    SpriteFramesTest() : ResourceRootTest("frames") {}
    void SetUp() override {
        ResourceRootTest::SetUp();
        fs::create_directories(root / "sheets");
        // Row by row from the top, x running fastest; pixelsOf reads frames in the same order, so
        // the two can be compared directly.
        std::vector<uint32_t> px;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) px.push_back(sheetPixel(x, y));
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a sheet that was not written.
        ASSERT_TRUE(imageio::writePng((root / "sheets/sheet.png").string(), px.data(), 4, 3, 16));
        // With this folder as search path the tests and the descriptions can name files bare, such
        // as sheet.png.
        FileUtils::getInstance().setSearchPaths({"sheets"});
    }
    void TearDown() override {
        // Frames hold references to their textures and would be found by name in the next test, so
        // they go before the base class tears down.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        ResourceRootTest::TearDown();
    }
    // Both arguments are the inside of a dict and are spliced in as they are, so they must be
    // well-formed key and value pairs.
    static std::string sheet(const std::string& frames, const std::string& metadata) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
               "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
    }
    // The frame's pixels as the sprite's texture rectangle shows them (y down).
    static std::vector<uint32_t> pixelsOf(const SpriteFrame& f) {
        // Reads from whatever texture the frame refers to, so the same comparison serves frames
        // that share the sheet and frames whose picture had to be turned or padded.
        std::vector<uint32_t> out;
        for (int y = 0; y < int(f.rect.size.height); ++y)
            for (int x = 0; x < int(f.rect.size.width); ++x)
                out.push_back(f.texture->pixelAt(int(f.rect.origin.x) + x, int(f.rect.origin.y) + y));
        return out;
    }
};

TEST_F(SpriteFramesTest, AFrameAddedInCodeMakesASpriteOfItsRectangle) {
    auto tex = solid(8, 8, kRed);
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFrame("corner", tex, Rect(2, 4, 3, 2)));
    auto s = Sprite::createWithSpriteFrameName("corner");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getTexture(), tex.get());
    EXPECT_EQ(s->getTextureRect(), Rect(2, 4, 3, 2));
    EXPECT_EQ(s->getContentSize(), Size(3, 2));

    // 6 + 3 = 9 is one past the 8 pixels on both axes. The rectangle is refused as a whole, not
    // cut down to fit, and no frame is registered.
    EXPECT_FALSE(cache.addSpriteFrame("outside", tex, Rect(6, 6, 3, 3)));
    EXPECT_EQ(countLines("[engine] sprite frame outside: rectangle outside its texture"), 1);
    EXPECT_FALSE(cache.getSpriteFrame("outside"));

    cache.removeSpriteFrameByName("corner");
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("corner"));
    EXPECT_EQ(countLines("[engine] sprite frame not found: corner"), 1);
}

TEST_F(SpriteFramesTest, SheetFormatsGiveTheSamePlainFrame) {
    // The same 2 x 2 block at (1, 1) in three notations: four separate numbers, a rectangle string
    // under "frame", and one under "textureRect". The last names no image, so sheet.plist leads to
    // sheet.png.
    struct Case {
        const char* name;
        std::string frame, metadata;
    } cases[] = {
        {"format 0",
         "<key>a</key><dict><key>x</key><integer>1</integer><key>y</key><integer>1</integer>"
         "<key>width</key><integer>2</integer><key>height</key><integer>2</integer></dict>",
         "<key>format</key><integer>0</integer><key>textureFileName</key><string>sheet.png</string>"},
        {"format 2",
         "<key>a</key><dict><key>frame</key><string>{{1,1},{2,2}}</string><key>rotated</key><false/>"
         "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{2,2}</string></dict>",
         "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>"},
        {"format 3, image named after the description",
         "<key>a</key><dict><key>textureRect</key><string>{{1,1},{2,2}}</string>"
         "<key>textureRotated</key><false/><key>spriteSourceSize</key><string>{2,2}</string></dict>",
         "<key>format</key><integer>3</integer>"},
    };
    // Top row first: (1, 1), (2, 1), then (1, 2), (2, 2).
    const std::vector<uint32_t> want{sheetPixel(1, 1), sheetPixel(2, 1), sheetPixel(1, 2), sheetPixel(2, 2)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& cache = SpriteFrameCache::getInstance();
        // The cases share one file name and one frame name. Without this, a frame left by the case
        // before could stand in for one that failed to load.
        cache.removeSpriteFrames();
        write("sheets/sheet.plist", sheet(c.frame, c.metadata));
        ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
        const SpriteFrame* f = cache.getSpriteFrame("a");
        ASSERT_TRUE(f);
        // A plain frame shares the sheet's texture (one picture in memory for the sheet).
        EXPECT_EQ(f->texture.get(), TextureCache::getInstance().getTextureForKey("sheet.png").get());
        EXPECT_EQ(pixelsOf(*f), want);
    }
}

TEST_F(SpriteFramesTest, ADescriptionAlreadyReadCutsAnImageAlreadyLoaded) {
    // The rectangle ends at x 6, beyond the 4-pixel-wide sheet.png, so it can only come from the 6
    // x 3 texture handed in below.
    auto doc = plist::parse(sheet("<key>b</key><dict><key>frame</key><string>{{4,0},{2,3}}</string></dict>",
                                  "<key>format</key><integer>2</integer>"));
    ASSERT_TRUE(doc && doc->dict());
    auto& cache = SpriteFrameCache::getInstance();
    // With no texture given and no image named in the metadata there is nothing to cut from. The
    // last argument is the name that the log line uses for the sheet.
    EXPECT_FALSE(cache.addSpriteFramesWithDictionary(*doc->dict(), nullptr, "memory"));
    EXPECT_EQ(countLines("[engine] sprite sheet memory: no image"), 1);
    auto tex = solid(6, 3, kBlue);
    ASSERT_TRUE(cache.addSpriteFramesWithDictionary(*doc->dict(), tex, "memory"));
    const SpriteFrame* f = cache.getSpriteFrame("b");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->texture.get(), tex.get());
    EXPECT_EQ(f->rect, Rect(4, 0, 2, 3));
}

TEST_F(SpriteFramesTest, TurnedAndTrimmedFramesShowThePictureAsDrawn) {
    // "turned": a 3 x 2 picture stored a quarter turn clockwise in the 2 x 3 block at (0, 0).
    // "trimmed": a 2 x 1 picture cut from a 4 x 3 source, its centre 1 right of and 1 above
    // the source's centre.
    write("sheets/sheet.plist",
          sheet("<key>turned</key><dict><key>frame</key><string>{{0,0},{3,2}}</string><key>rotated</key><true/>"
                "<key>sourceSize</key><string>{3,2}</string></dict>"
                "<key>trimmed</key><dict><key>frame</key><string>{{2,2},{2,1}}</string><key>rotated</key><false/>"
                "<key>offset</key><string>{1,1}</string><key>sourceSize</key><string>{4,3}</string></dict>",
                "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>"));
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));

    const SpriteFrame* turned = cache.getSpriteFrame("turned");
    ASSERT_TRUE(turned);
    // The frame takes the size of the upright picture, not of the 2 x 3 block it fills in the
    // sheet.
    EXPECT_EQ(turned->rect.size, Size(3, 2));
    // Picture pixel (x, y) is sheet pixel (1 - y, x).
    EXPECT_EQ(pixelsOf(*turned), (std::vector<uint32_t>{sheetPixel(1, 0), sheetPixel(1, 1), sheetPixel(1, 2),
                                                         sheetPixel(0, 0), sheetPixel(0, 1), sheetPixel(0, 2)}));

    const SpriteFrame* trimmed = cache.getSpriteFrame("trimmed");
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->rect.size, Size(4, 3));
    // One entry per pixel of the 4 x 3 source, at index y * 4 + x, transparent where the trimming
    // cut pixels away. The offset's y points up while rows count down, so +1 moves the piece from
    // row 1 to row 0, which is indexes 2 and 3.
    std::vector<uint32_t> want(12, 0);
    // Centred a 2 x 1 piece would start at (1, 1); one right and one up puts it at (2, 0).
    want[2] = sheetPixel(2, 2);
    want[3] = sheetPixel(3, 2);
    EXPECT_EQ(pixelsOf(*trimmed), want);
    // Untrimmed sizes and offsets no picture can have are ignored: the frame is used as it is.
    write("sheets/odd.plist",
          sheet("<key>odd</key><dict><key>frame</key><string>{{1,1},{2,2}}</string>"
                "<key>offset</key><string>{1e30,0}</string><key>sourceSize</key><string>{1e30,1e30}</string></dict>",
                "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>"));
    // Loaded under a second name; the frames of the first sheet stay in the cache, and "trimmed"
    // is used again below.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("odd.plist"));
    const SpriteFrame* odd = cache.getSpriteFrame("odd");
    ASSERT_TRUE(odd);
    // Still in sheet coordinates: nothing was padded to the impossible source size.
    EXPECT_EQ(odd->rect, Rect(1, 1, 2, 2));

    auto s = Sprite::createWithSpriteFrameName("trimmed");
    ASSERT_TRUE(s);
    // A sprite gets the untrimmed size, so trimming a picture in the sheet does not change the
    // layout of whatever uses it.
    EXPECT_EQ(s->getContentSize(), Size(4, 3));
}

TEST_F(SpriteFramesTest, UnusableSheetsAndFramesAreLoggedAndSkipped) {
    const std::string meta = "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>";
    // "text" is the whole description file, "loads" the expected return value and "line" the one
    // log line expected. A fault in the sheet or its image fails the load, while a bad frame costs
    // only that frame and the load still succeeds. The turned case shows why rotation matters to
    // the bounds check: 4 x 3 would fit the sheet exactly, but turned it needs 3 x 4, one row too
    // many. The 1e30 values fit no int and must be reported, not converted.
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        std::string line;
    } cases[] = {
        {"not xml", "frames?", false, "[engine] sprite sheet unreadable: bad.plist"},
        {"no frames", "<plist><dict><key>x</key><integer>1</integer></dict></plist>", false,
         "[engine] sprite sheet unreadable: bad.plist (no \"frames\" dictionary)"},
        {"unknown format", sheet("", "<key>format</key><integer>9</integer>"), false,
         "[engine] sprite sheet bad.plist: format 9 is not known"},
        {"huge format", sheet("", "<key>format</key><real>1e30</real>"), false,
         "[engine] sprite sheet bad.plist: format 1e+30 is not known"},
        {"missing image", sheet("", "<key>format</key><integer>2</integer><key>textureFileName</key><string>gone.png</string>"),
         false, "[engine] sprite sheet bad.plist: its image gone.png cannot be used"},
        {"frame outside the image",
         sheet("<key>big</key><dict><key>frame</key><string>{{2,2},{5,5}}</string></dict>", meta), true,
         "[engine] sprite sheet bad.plist: frame big skipped (rectangle outside the sheet image)"},
        {"turned frame outside the image",
         sheet("<key>big</key><dict><key>frame</key><string>{{0,0},{4,3}}</string><key>rotated</key><true/></dict>",
               meta),
         true, "[engine] sprite sheet bad.plist: frame big skipped (rectangle outside the sheet image)"},
        {"unreadable rectangle", sheet("<key>big</key><dict><key>frame</key><string>{{a,0},{1,1}}</string></dict>", meta),
         true, "[engine] sprite sheet bad.plist: frame big skipped (no readable frame rectangle)"},
        {"huge rectangle",
         sheet("<key>big</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
               "<key>width</key><real>1e30</real><key>height</key><integer>2</integer></dict>",
               "<key>format</key><integer>0</integer><key>textureFileName</key><string>sheet.png</string>"),
         true, "[engine] sprite sheet bad.plist: frame big skipped (rectangle outside the sheet image)"},
        {"frame not a dictionary", sheet("<key>big</key><integer>3</integer>", meta), true,
         "[engine] sprite sheet bad.plist: frame big skipped (not a dictionary)"},
        // Both pictures exist: only the names keep them out.
        {"image above the resources",
         sheet("", "<key>format</key><integer>2</integer><key>textureFileName</key><string>../sheets/sheet.png</string>"),
         false, "[engine] sprite sheet bad.plist: image name ../sheets/sheet.png points outside the resources; refused"},
        {"image by absolute path",
         sheet("", "<key>format</key><integer>2</integer><key>textureFileName</key><string>" +
                       (root / "sheets/sheet.png").string() + "</string>"),
         false,
         ("[engine] sprite sheet bad.plist: image name " + (root / "sheets/sheet.png").string() +
          " points outside the resources; refused")},
    };
    auto& cache = SpriteFrameCache::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three cases expect the very same line, so a count of 1 means something only if the lines
        // of earlier cases are gone.
        logLines.clear();
        // The same file is overwritten on each pass, so the cache has to read it again and not
        // answer from an earlier attempt.
        write("sheets/bad.plist", c.text);
        EXPECT_EQ(cache.addSpriteFramesWithFile("bad.plist"), c.loads);
        EXPECT_EQ(countLines(c.line), 1);
        // The cache is not emptied between cases. If one case wrongly adds "big", the later ones
        // fail here too, so look at the first failure.
        EXPECT_FALSE(cache.getSpriteFrame("big"));
    }
    // A file that does not exist is reported differently from one that exists but cannot be
    // parsed.
    EXPECT_FALSE(cache.addSpriteFramesWithFile("nowhere.plist"));
    EXPECT_EQ(countLines("[engine] sprite sheet not found: nowhere.plist"), 1);
}

} // namespace
