// File lookup through search paths, whole-file reads, the writable folder, and the texture cache
// with its answers for missing and broken images.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "engine/ImageIO.h"
#include "engine_render_fixture.h"

using namespace eng;
using namespace rendertest;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ResourceRootTest {
  protected:
    FilesTest() : ResourceRootTest("files") {}
    void SetUp() override {
        ResourceRootTest::SetUp();
        fs::create_directories(root / "first");
        fs::create_directories(root / "second" / "sub");
        write("first/both.txt", "from first");
        write("second/both.txt", "from second");
        write("second/sub/deep.txt", "deep");
        write("top.txt", std::string("with\0zero", 9));
        fs::copy_file(std::string(CAFE_TEST_DATA) + "/render/quad4x2.png", root / "second/quad.png");
        fs::copy_file(std::string(CAFE_TEST_DATA) + "/render/corrupt.png", root / "first/corrupt.png");
        fs::copy_file(std::string(CAFE_TEST_DATA) + "/render/not_a_png.png", root / "first/text.png");
        FileUtils::getInstance().setSearchPaths({"first", "second"});
    }
    void TearDown() override {
        FileUtils::getInstance().setWritablePath("");
        ResourceRootTest::TearDown();
    }
};

TEST_F(FilesTest, SearchPathsAreTriedInOrderThenTheRoot) {
    auto& fu = FileUtils::getInstance();
    struct Case {
        const char* name;
        std::string expected; // relative to the root; empty = not found
    } cases[] = {
        {"both.txt", "first/both.txt"},
        {"sub/deep.txt", "second/sub/deep.txt"},
        {"top.txt", "top.txt"},
        {"none.txt", ""},
        {"", ""},
        {"first", ""}, // folders are not files
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got = fu.fullPathForFilename(c.name);
        if (c.expected.empty()) {
            EXPECT_EQ(got, "");
            EXPECT_FALSE(fu.isFileExist(c.name));
        } else {
            EXPECT_EQ(fs::path(got), root / c.expected);
            EXPECT_TRUE(fu.isFileExist(c.name));
        }
    }
}

TEST_F(FilesTest, APathAddedAtTheFrontWinsAndAbsolutePathsWork) {
    auto& fu = FileUtils::getInstance();
    fu.addSearchPath("second", true);
    EXPECT_EQ(fs::path(fu.fullPathForFilename("both.txt")), root / "second/both.txt");
    fu.addSearchPath((root / "second/sub").string());
    EXPECT_EQ(fs::path(fu.fullPathForFilename("deep.txt")), root / "second/sub/deep.txt");
    std::string abs = (root / "first/both.txt").string();
    EXPECT_EQ(fu.fullPathForFilename(abs), abs);
    EXPECT_EQ(fu.fullPathForFilename((root / "first/none.txt").string()), "");
}

TEST_F(FilesTest, ReadsWholeFilesIncludingZeroBytes) {
    auto& fu = FileUtils::getInstance();
    auto text = fu.getContents("top.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, std::string("with\0zero", 9));
    EXPECT_EQ(*fu.getContents("both.txt"), "from first");
    EXPECT_FALSE(fu.getContents("none.txt"));
    write("empty.txt", "");
    auto empty = fu.getContents("empty.txt");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST_F(FilesTest, WritableFolderIsCreatedOnDemand) {
    auto& fu = FileUtils::getInstance();
    fu.setWritablePath((root / "data/nested").string());
    EXPECT_FALSE(fs::exists(root / "data"));
    std::string w = fu.getWritablePath();
    EXPECT_EQ(w.back(), '/');
    EXPECT_TRUE(fs::is_directory(w));
    EXPECT_EQ(fs::path(w), root / "data/nested/");
}

TEST_F(FilesTest, WritableFolderDefaultsToTheGamesDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    auto& fu = FileUtils::getInstance();
    fu.setWritablePath("");
    std::string w = fu.getWritablePath();
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fs::path(w), root / "xdg/sweet-cafe/");
    EXPECT_TRUE(fs::is_directory(w));
}

TEST_F(FilesTest, TextureCacheKeysByFullPath) {
    auto& tc = TextureCache::getInstance();
    auto a = tc.addImage("quad.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getPixelsWide(), 4);
    EXPECT_EQ(a->getPixelsHigh(), 2);
    auto b = tc.addImage((root / "second/quad.png").string());
    EXPECT_EQ(a.get(), b.get()) << "two names of one file share the texture";
    EXPECT_EQ(tc.getTextureCount(), 1u);
    EXPECT_EQ(tc.getTextureForKey("quad.png").get(), a.get());
    EXPECT_EQ(tc.getBytes(), 4u * 2u * 4u);
}

TEST_F(FilesTest, MissingAndBrokenImagesGiveTheirLineAndNoTexture) {
    struct Case {
        const char* name;
        const char* line;
    } cases[] = {
        {"nowhere.png", "[engine] image not found: nowhere.png"},
        {"corrupt.png", "[engine] image unreadable: corrupt.png"},
        {"text.png", "[engine] image unreadable: text.png"},
        {"both.txt", "[engine] image unreadable: both.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        EXPECT_FALSE(TextureCache::getInstance().addImage(c.name));
        EXPECT_EQ(countLines(c.line), 1);
        EXPECT_FALSE(Sprite::create(c.name));
    }
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

// A PNG signature and header declaring w x h, then bytes no decoder accepts.
std::string damagedPng(uint32_t w, uint32_t h) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b += char(v >> shift & 0xff);
    return b + std::string("\x08\x06\0\0\0 and then the file breaks off", 33);
}

TEST_F(FilesTest, AnUnreadableImageIsReadOnceUntilItsFileChanges) {
    auto& tc = TextureCache::getInstance();
    for (int use = 0; use < 3; ++use) {
        EXPECT_FALSE(tc.addImage("corrupt.png"));
        EXPECT_FALSE(Sprite::create("corrupt.png"));
    }
    EXPECT_EQ(countLines("[engine] image unreadable: corrupt.png"), 1) << "read once, not at every use";
    // Mended (a new download, a fixed file): read again, and used.
    fs::copy_file(root / "second/quad.png", root / "first/corrupt.png", fs::copy_options::overwrite_existing);
    auto mended = tc.addImage("corrupt.png");
    ASSERT_TRUE(mended);
    EXPECT_EQ(mended->getPixelsWide(), 4);
}

TEST_F(FilesTest, AStandInIsAsLargeAsTheFileSaysElseAsExpectedElseADefaultSquare) {
    write("first/declares_120x60.png", damagedPng(120, 60));
    write("first/declares_huge.png", damagedPng(100000, 3));
    struct Case {
        const char* name;
        Size expected;
        int w, h;
    } cases[] = {
        {"declares_120x60.png", Size(), 120, 60},
        {"declares_120x60.png", Size(80, 90), 120, 60}, // the file knows best
        {"declares_huge.png", Size(), 2048, 8},         // held to sizes a screen can show
        {"text.png", Size(), 100, 100},
        {"text.png", Size(80, 90), 80, 90},
        {"nowhere.png", Size(), 100, 100},
        {"nowhere.png", Size(1e9f, 0.5f), 2048, 8},
    };
    auto& tc = TextureCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " expecting " + std::to_string(int(c.expected.width)));
        EXPECT_FALSE(tc.addImage(c.name));
        Ref<Texture> s = tc.standIn(c.name, c.expected);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->getPixelsWide(), c.w);
        EXPECT_EQ(s->getPixelsHigh(), c.h);
        // Seen: opaque everywhere, a dark frame around a light inside.
        const uint32_t edge = s->pixelAt(0, 0), inside = s->pixelAt(c.w / 2, c.h / 2);
        EXPECT_EQ(edge >> 24, 0xffu);
        EXPECT_EQ(inside >> 24, 0xffu);
        EXPECT_LT(edge & 0xff, inside & 0xff);
    }
    EXPECT_EQ(tc.standIn("text.png").get(), tc.standIn("nowhere.png").get()) << "one picture per size";
    EXPECT_EQ(tc.getTextureCount(), 0u) << "stand-ins are no textures of files";
}

TEST_F(FilesTest, ASpriteKeepsItsTextureWhenANewImageIsMissing) {
    auto s = Sprite::create("quad.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getFileName(), "quad.png");
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    s->setTexture(std::string("nowhere.png"));
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    EXPECT_EQ(s->getFileName(), "quad.png");
    EXPECT_EQ(countLines("[engine] image not found: nowhere.png"), 1);
}

TEST_F(FilesTest, UnusedTexturesAreDroppedOnlyWhenNothingHoldsThem) {
    auto& tc = TextureCache::getInstance();
    fs::copy_file(root / "second/quad.png", root / "first/other.png");
    auto held = Sprite::create("quad.png");
    ASSERT_TRUE(tc.addImage("other.png"));
    EXPECT_EQ(tc.getTextureCount(), 2u);
    tc.removeUnusedTextures();
    EXPECT_EQ(tc.getTextureCount(), 1u);
    EXPECT_TRUE(tc.getTextureForKey("quad.png"));
    EXPECT_FALSE(tc.getTextureForKey("other.png"));
    tc.removeAllTextures();
    EXPECT_EQ(tc.getTextureCount(), 0u);
    EXPECT_EQ(held->getTexture()->getPixelsWide(), 4) << "a holder keeps its texture alive";
    auto again = tc.addImage("quad.png");
    EXPECT_NE(again.get(), held->getTexture()) << "a later request reads the file afresh";
}

TEST_F(FilesTest, RemovingOneTextureByEitherName) {
    auto& tc = TextureCache::getInstance();
    ASSERT_TRUE(tc.addImage("quad.png"));
    tc.removeTextureForKey("quad.png");
    EXPECT_EQ(tc.getTextureCount(), 0u);
    ASSERT_TRUE(tc.addImage("quad.png"));
    tc.removeTextureForKey((root / "second/quad.png").string());
    EXPECT_EQ(tc.getTextureCount(), 0u);
    tc.removeTextureForKey("nowhere.png"); // nothing to do, no fault
}

TEST_F(FilesTest, DecodedPixelsArePremultipliedArgbRowsTopDown) {
    fs::copy_file(std::string(CAFE_TEST_DATA) + "/render/rgb3x1.png", root / "first/rgb.png");
    auto t = TextureCache::getInstance().addImage("rgb.png");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->getPixelsWide(), 3);
    ASSERT_EQ(t->getPixelsHigh(), 1);
    EXPECT_EQ(t->pixelAt(0, 0), kRed);
    EXPECT_EQ(t->pixelAt(1, 0), kGreen);
    EXPECT_EQ(t->pixelAt(2, 0), kBlue);
    // Rows: red red green green / blue blue half-white clear.
    auto q = TextureCache::getInstance().addImage("quad.png");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->pixelAt(1, 0), kRed);
    EXPECT_EQ(q->pixelAt(2, 0), kGreen);
    EXPECT_EQ(q->pixelAt(0, 1), kBlue);
    EXPECT_EQ(q->pixelAt(2, 1), 0x80808080u);
    EXPECT_EQ(q->pixelAt(3, 1), kClear);
}

TEST(ResourceNames, OnlyNamesThatStayInsideTheTreeAreResourceNames) {
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"dot.png", true},           {"particles/dot.png", true}, {"a..b/c.png", true},
        {"", false},                 {"/etc/passwd", false},      {"../../etc/passwd", false},
        {"a/../../b.png", false},    {"./dot.png", false},        {"a/./b.png", false},
        {"a/..", false},             {"..\\x.png", false},        {"bad\nname.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUtils::isResourceName(c.name), c.ok) << c.name;
}

TEST_F(FilesTest, FilesLargerThanTheReadersLimitAreNotRead) {
    write("first/ten.txt", std::string(10, 'x'));
    auto& fu = FileUtils::getInstance();
    EXPECT_EQ(fu.getContents("ten.txt", 10).value_or(""), std::string(10, 'x'));
    EXPECT_FALSE(fu.getContents("ten.txt", 9));
    EXPECT_EQ(countLines("[engine] ten.txt is 10 bytes, more than the 9 such a file may have; not read"), 1);
}

TEST_F(FilesTest, ReadablePicturesLargerThanTheDecodeLimitAreRefused) {
    // A real, valid picture just over 4096 x 4096: it compresses to little, but decoded it
    // would cost 64 MB and more.
    const int w = 4097, h = 4096;
    std::vector<uint32_t> px(size_t(w) * h, 0xff336699u);
    ASSERT_TRUE(imageio::writePng((root / "first/big.png").string(), px.data(), w, h, w * 4));
    px.clear();
    px.shrink_to_fit();
    EXPECT_FALSE(TextureCache::getInstance().addImage("big.png"));
}

TEST_F(FilesTest, ImagesDeclaringHugeSizesAreRefusedBeforeDecoding) {
    std::ifstream in(std::string(CAFE_TEST_DATA) + "/render/quad4x2.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 33u);
    auto declare = [&](uint32_t w, uint32_t h) {
        std::string p = png;
        for (int i = 0; i < 4; ++i) {
            p[16 + i] = char(w >> (24 - 8 * i));
            p[20 + i] = char(h >> (24 - 8 * i));
        }
        // A correct checksum, so only the size can be the reason for refusing.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(p.data() + 12), 17);
        for (int i = 0; i < 4; ++i) p[29 + i] = char(crc >> (24 - 8 * i));
        return p;
    };
    auto decode = [](const std::string& p) {
        return Texture::createFromPngData(reinterpret_cast<const uint8_t*>(p.data()), p.size());
    };
    EXPECT_TRUE(decode(declare(4, 2))) << "the unchanged size still decodes";
    EXPECT_FALSE(decode(declare(100000, 100000)));
    EXPECT_FALSE(decode(declare(0x7fffffffu, 1)));
    EXPECT_FALSE(decode(declare(0, 2)));
    EXPECT_FALSE(decode(png.substr(0, 20)));
}

} // namespace
