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

// Fixture that gives each test a small resource tree: folders "first" and "second", searched in
// that order, with "both.txt" in both of them but with different contents. The good picture lies
// in "second" and the two broken ones in "first". Tests may add files or overwrite these, and they
// reach the engine through its shared FileUtils and TextureCache instances.
class FilesTest : public ResourceRootTest {
  protected:
    FilesTest() : ResourceRootTest("files") {}
    void SetUp() override {
        ResourceRootTest::SetUp();
        // Folders come before files, because fs::copy_file does not create a missing parent folder
        // and throws instead.
        fs::create_directories(root / "first");
        fs::create_directories(root / "second" / "sub");
        write("first/both.txt", "from first");
        write("second/both.txt", "from second");
        write("second/sub/deep.txt", "deep");
        // The explicit length 9 keeps the zero byte and what follows it; built from the bare
        // literal, the string would end after "with".
        write("top.txt", std::string("with\0zero", 9));
        fs::copy_file(std::string(CAFE_TEST_DATA) + "/render/quad4x2.png", root / "second/quad.png");
        fs::copy_file(std::string(CAFE_TEST_DATA) + "/render/corrupt.png", root / "first/corrupt.png");
        fs::copy_file(std::string(CAFE_TEST_DATA) + "/render/not_a_png.png", root / "first/text.png");
        // The entries are relative, and the tests below expect them to be resolved against root.
        // Order matters: "first" hides a file of the same name in "second".
        FileUtils::getInstance().setSearchPaths({"first", "second"});
    }
    // The writable path is held by the shared FileUtils instance and would outlive the test, so it
    // is emptied here, which means the default folder again.
    void TearDown() override {
        FileUtils::getInstance().setWritablePath("");
        ResourceRootTest::TearDown();
    }
};

// Each name is asked for twice, as a full path and as a yes or no, and both answers must agree.
// "top.txt" is in neither search folder, so finding it shows that the root itself is tried as
// well.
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
        // The missing names need their own branch: root / "" is still a path to the root, not an
        // empty string, so the comparison below would be wrong for them.
        if (c.expected.empty()) {
            EXPECT_EQ(got, "");
            EXPECT_FALSE(fu.isFileExist(c.name));
        } else {
            // Compared as paths rather than strings, so a doubled separator in the engine's answer
            // makes no difference.
            EXPECT_EQ(fs::path(got), root / c.expected);
            EXPECT_TRUE(fu.isFileExist(c.name));
        }
    }
}

TEST_F(FilesTest, APathAddedAtTheFrontWinsAndAbsolutePathsWork) {
    auto& fu = FileUtils::getInstance();
    // "second" is already in the list behind "first"; with true it goes to the front, and
    // "both.txt" now comes from the other folder.
    fu.addSearchPath("second", true);
    EXPECT_EQ(fs::path(fu.fullPathForFilename("both.txt")), root / "second/both.txt");
    // A search path may be absolute too. With this one in the list "deep.txt" is found by its bare
    // name, without the "sub/" it needed before.
    fu.addSearchPath((root / "second/sub").string());
    EXPECT_EQ(fs::path(fu.fullPathForFilename("deep.txt")), root / "second/sub/deep.txt");
    std::string abs = (root / "first/both.txt").string();
    // An existing absolute path comes back unchanged, while a missing one gives an empty string
    // rather than echoing the argument.
    EXPECT_EQ(fu.fullPathForFilename(abs), abs);
    EXPECT_EQ(fu.fullPathForFilename((root / "first/none.txt").string()), "");
}

TEST_F(FilesTest, ReadsWholeFilesIncludingZeroBytes) {
    auto& fu = FileUtils::getInstance();
    // The result is an optional: no value means the file could not be read, and an empty string
    // means it was read and held nothing. Callers must test the optional itself, not the length of
    // the text.
    auto text = fu.getContents("top.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, std::string("with\0zero", 9));
    EXPECT_EQ(*fu.getContents("both.txt"), "from first");
    EXPECT_FALSE(fu.getContents("none.txt"));
    write("empty.txt", "");
    auto empty = fu.getContents("empty.txt");
    // An empty file counts as read, so the optional holds a value; testing only for empty text
    // would confuse this with "none.txt".
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST_F(FilesTest, WritableFolderIsCreatedOnDemand) {
    auto& fu = FileUtils::getInstance();
    // Setting the path creates nothing; the folder appears when the path is asked for. The check
    // that "data" is absent therefore has to stand between the two calls. Both missing levels are
    // then made at once.
    fu.setWritablePath((root / "data/nested").string());
    EXPECT_FALSE(fs::exists(root / "data"));
    std::string w = fu.getWritablePath();
    // The path ends in a slash, so a file name can be appended to it directly.
    EXPECT_EQ(w.back(), '/');
    EXPECT_TRUE(fs::is_directory(w));
    // The expected path needs its trailing slash as well: fs::path treats "nested" and "nested/"
    // as different.
    EXPECT_EQ(fs::path(w), root / "data/nested/");
}

TEST_F(FilesTest, WritableFolderDefaultsToTheGamesDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied because the pointer from getenv may no longer be valid after setenv
    // changes the variable. Later on, old only serves to tell an unset variable from a set one.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    auto& fu = FileUtils::getInstance();
    // An empty path selects the default. The variable is set before both this call and the getter,
    // so the test does not depend on which of them reads it.
    fu.setWritablePath("");
    std::string w = fu.getWritablePath();
    // The environment belongs to the whole process, so it is put back before the checks. A
    // variable that was unset has to be unset again, since setting it to "" would be a different
    // state.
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
    // Same file by its absolute path. The cache resolves a name before looking it up, so no second
    // texture is made and the count stays at 1.
    auto b = tc.addImage((root / "second/quad.png").string());
    EXPECT_EQ(a.get(), b.get()) << "two names of one file share the texture";
    EXPECT_EQ(tc.getTextureCount(), 1u);
    EXPECT_EQ(tc.getTextureForKey("quad.png").get(), a.get());
    // Four bytes a pixel: 4 x 2 pixels make 32 bytes. The second request added nothing to the sum.
    EXPECT_EQ(tc.getBytes(), 4u * 2u * 4u);
}

TEST_F(FilesTest, MissingAndBrokenImagesGiveTheirLineAndNoTexture) {
    // The log tells two failures apart: "not found" when the lookup fails, "unreadable" when a
    // file is there but gives no picture. "both.txt" is plain text, found through the search paths
    // like any other file.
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
        // Emptied for each case, so the count of 1 below belongs to this name alone.
        logLines.clear();
        EXPECT_FALSE(TextureCache::getInstance().addImage(c.name));
        EXPECT_EQ(countLines(c.line), 1);
        EXPECT_FALSE(Sprite::create(c.name));
    }
    // Failures leave no entry behind, so the count shows pictures that really loaded.
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

// A PNG signature and header declaring w x h, then bytes no decoder accepts.
std::string damagedPng(uint32_t w, uint32_t h) {
    // Sixteen bytes: the 8-byte signature, the header chunk's length (13) as four bytes, and its
    // type. The length is given because the literal contains zeros.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG numbers are stored with the highest byte first, so a width of 120 becomes 00 00 00 78.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b += char(v >> shift & 0xff);
    // The first five bytes finish the header: 8 bits a channel, colour type 6 (RGBA), then
    // compression, filter and interlace, all zero. Text stands where the header's checksum
    // belongs, so the size can be read but the picture cannot be decoded.
    return b + std::string("\x08\x06\0\0\0 and then the file breaks off", 33);
}

TEST_F(FilesTest, AnUnreadableImageIsReadOnceUntilItsFileChanges) {
    auto& tc = TextureCache::getInstance();
    // Six requests in all, two in each round, through the cache and through a sprite. The failure
    // has to be remembered for a single log line to come out.
    for (int use = 0; use < 3; ++use) {
        EXPECT_FALSE(tc.addImage("corrupt.png"));
        EXPECT_FALSE(Sprite::create("corrupt.png"));
    }
    EXPECT_EQ(countLines("[engine] image unreadable: corrupt.png"), 1) << "read once, not at every use";
    // Mended (a new download, a fixed file): read again, and used.
    fs::copy_file(root / "second/quad.png", root / "first/corrupt.png", fs::copy_options::overwrite_existing);
    // Nothing told the cache about the new file; it has to notice the change by itself and drop
    // the remembered failure.
    auto mended = tc.addImage("corrupt.png");
    ASSERT_TRUE(mended);
    EXPECT_EQ(mended->getPixelsWide(), 4);
}

TEST_F(FilesTest, AStandInIsAsLargeAsTheFileSaysElseAsExpectedElseADefaultSquare) {
    write("first/declares_120x60.png", damagedPng(120, 60));
    write("first/declares_huge.png", damagedPng(100000, 3));
    // Each side is held between 8 and 2048 on its own: 100000 x 3 becomes 2048 x 8, and so does an
    // expected 1e9 x 0.5. An empty Size() means that nothing is expected, and without a readable
    // header this gives 100 x 100.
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
        // The expected width is part of the trace because some names appear twice and the name
        // alone would not tell which case failed.
        SCOPED_TRACE(std::string(c.name) + " expecting " + std::to_string(int(c.expected.width)));
        EXPECT_FALSE(tc.addImage(c.name));
        Ref<Texture> s = tc.standIn(c.name, c.expected);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->getPixelsWide(), c.w);
        EXPECT_EQ(s->getPixelsHigh(), c.h);
        // Seen: opaque everywhere, a dark frame around a light inside.
        const uint32_t edge = s->pixelAt(0, 0), inside = s->pixelAt(c.w / 2, c.h / 2);
        // Pixels are 32-bit ARGB: the top byte is alpha and the lowest is blue. Comparing the
        // lowest bytes is enough to tell the dark frame from the light inside.
        EXPECT_EQ(edge >> 24, 0xffu);
        EXPECT_EQ(inside >> 24, 0xffu);
        EXPECT_LT(edge & 0xff, inside & 0xff);
    }
    // Neither name gives a size, so both get the 100 x 100 default and with it the very same
    // texture object.
    EXPECT_EQ(tc.standIn("text.png").get(), tc.standIn("nowhere.png").get()) << "one picture per size";
    EXPECT_EQ(tc.getTextureCount(), 0u) << "stand-ins are no textures of files";
}

TEST_F(FilesTest, ASpriteKeepsItsTextureWhenANewImageIsMissing) {
    auto s = Sprite::create("quad.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getFileName(), "quad.png");
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    // A failed change leaves the sprite wholly as it was: size and file name still describe the
    // old picture. The name must not switch to "nowhere.png", or it would no longer match what is
    // drawn.
    s->setTexture(std::string("nowhere.png"));
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    EXPECT_EQ(s->getFileName(), "quad.png");
    EXPECT_EQ(countLines("[engine] image not found: nowhere.png"), 1);
}

TEST_F(FilesTest, UnusedTexturesAreDroppedOnlyWhenNothingHoldsThem) {
    auto& tc = TextureCache::getInstance();
    // A copy under another name has another full path, so the cache keeps it as a texture of its
    // own.
    fs::copy_file(root / "second/quad.png", root / "first/other.png");
    auto held = Sprite::create("quad.png");
    // The returned reference is gone at the end of this statement, which leaves the cache as the
    // sole holder of "other.png". "quad.png" is also held by the sprite and so survives the
    // clean-up.
    ASSERT_TRUE(tc.addImage("other.png"));
    EXPECT_EQ(tc.getTextureCount(), 2u);
    tc.removeUnusedTextures();
    EXPECT_EQ(tc.getTextureCount(), 1u);
    EXPECT_TRUE(tc.getTextureForKey("quad.png"));
    EXPECT_FALSE(tc.getTextureForKey("other.png"));
    // Unlike removeUnusedTextures, this also forgets textures that are still in use. The sprite's
    // own reference keeps its texture valid afterwards.
    tc.removeAllTextures();
    EXPECT_EQ(tc.getTextureCount(), 0u);
    EXPECT_EQ(held->getTexture()->getPixelsWide(), 4) << "a holder keeps its texture alive";
    auto again = tc.addImage("quad.png");
    // The addresses can be compared because the old texture is still alive, so a new one cannot
    // have been placed where it was.
    EXPECT_NE(again.get(), held->getTexture()) << "a later request reads the file afresh";
}

TEST_F(FilesTest, RemovingOneTextureByEitherName) {
    auto& tc = TextureCache::getInstance();
    ASSERT_TRUE(tc.addImage("quad.png"));
    // Removal resolves the name as addImage does, so the short name and the full path reach the
    // same entry. The picture is loaded again in between to try both.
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
    // The sizes are asserted rather than expected, since the pixel reads below are meaningful only
    // inside the picture.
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
    // x comes first and y counts downwards: the blue at (0, 1) is in the second row of the file.
    // With the rows upside down, red would be found here.
    EXPECT_EQ(q->pixelAt(0, 1), kBlue);
    // Premultiplied: white at alpha 0x80 has each colour scaled to 255 * 128 / 255 = 128, so all
    // four bytes are 0x80. Without premultiplying it would be 0x80ffffff.
    EXPECT_EQ(q->pixelAt(2, 1), 0x80808080u);
    EXPECT_EQ(q->pixelAt(3, 1), kClear);
}

TEST(ResourceNames, OnlyNamesThatStayInsideTheTreeAreResourceNames) {
    // Dots are judged by whole path parts: "a..b" is an ordinary name, while a part that is
    // exactly "." or ".." is refused wherever it stands, even when the path would end up inside
    // the tree. Empty names, absolute paths, backslashes and line breaks are refused too.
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
    // The second argument is the largest size accepted, in bytes, and the limit itself is
    // included: ten bytes pass with 10 and fail with 9.
    EXPECT_EQ(fu.getContents("ten.txt", 10).value_or(""), std::string(10, 'x'));
    EXPECT_FALSE(fu.getContents("ten.txt", 9));
    EXPECT_EQ(countLines("[engine] ten.txt is 10 bytes, more than the 9 such a file may have; not read"), 1);
}

TEST_F(FilesTest, ReadablePicturesLargerThanTheDecodeLimitAreRefused) {
    // A real, valid picture just over 4096 x 4096: it compresses to little, but decoded it
    // would cost 64 MB and more.
    const int w = 4097, h = 4096;
    // 4097 x 4096 is 16,781,312 pixels, one column of 4096 more than 4096 x 4096, and takes about
    // 67 MB at four bytes each.
    std::vector<uint32_t> px(size_t(w) * h, 0xff336699u);
    ASSERT_TRUE(imageio::writePng((root / "first/big.png").string(), px.data(), w, h, w * 4));
    // clear() alone would keep the memory, so shrink_to_fit() asks for it to be released before
    // the picture is loaded.
    px.clear();
    px.shrink_to_fit();
    EXPECT_FALSE(TextureCache::getInstance().addImage("big.png"));
}

TEST_F(FilesTest, ImagesDeclaringHugeSizesAreRefusedBeforeDecoding) {
    std::ifstream in(std::string(CAFE_TEST_DATA) + "/render/quad4x2.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Signature (8) and the whole header chunk (4 + 4 + 13 + 4) make 33 bytes. The edits below
    // reach up to index 32, so the file has to be longer than that.
    ASSERT_GT(png.size(), 33u);
    // Returns a copy of the picture with another size in its header; the width lies at bytes 16 to
    // 19 and the height at 20 to 23, highest byte first. The original string stays untouched for
    // the next call.
    auto declare = [&](uint32_t w, uint32_t h) {
        std::string p = png;
        for (int i = 0; i < 4; ++i) {
            p[16 + i] = char(w >> (24 - 8 * i));
            p[20 + i] = char(h >> (24 - 8 * i));
        }
        // A correct checksum, so only the size can be the reason for refusing.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(p.data() + 12), 17);
        // The checksum covers 17 bytes, the chunk type and its 13 bytes of data from offset 12,
        // and is stored right behind them at 29 to 32. It has to be computed after the size is
        // written.
        for (int i = 0; i < 4; ++i) p[29 + i] = char(crc >> (24 - 8 * i));
        return p;
    };
    auto decode = [](const std::string& p) {
        return Texture::createFromPngData(reinterpret_cast<const uint8_t*>(p.data()), p.size());
    };
    // The control case: if the patched header or its checksum were wrong, this would fail, and the
    // refusals below would prove nothing about size.
    EXPECT_TRUE(decode(declare(4, 2))) << "the unchanged size still decodes";
    EXPECT_FALSE(decode(declare(100000, 100000)));
    // Just one row, but at four bytes a pixel its length no longer fits in 32 bits.
    EXPECT_FALSE(decode(declare(0x7fffffffu, 1)));
    EXPECT_FALSE(decode(declare(0, 2)));
    // Twenty bytes end right after the width, so the header itself is incomplete.
    EXPECT_FALSE(decode(png.substr(0, 20)));
}

// --- pictures decoded later (a scene made during a loading screen) ---------------------------

// A PNG of the given kind: IHDR (w, h, bit depth, colour type, interlace), optional extra chunks
// before the data (PLTE, tRNS), and the raw scanlines (each led by its filter byte) compressed.
std::string pngOf(uint32_t w, uint32_t h, int depth, int colour, int interlace, const std::string& raw,
                  const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    auto be32 = [](uint32_t v) {
        std::string b;
        for (int shift = 24; shift >= 0; shift -= 8) b += char(v >> shift & 0xff);
        return b;
    };
    // A chunk is length, type, data and checksum. The length counts the data alone, while the
    // checksum covers type and data together.
    auto chunk = [&](const std::string& type, const std::string& data) {
        std::string body = type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        return be32(uint32_t(data.size())) + body + be32(uint32_t(crc));
    };
    // The 13 header bytes; the two zeros are the compression and filter methods, for which PNG
    // defines no other value.
    std::string ihdr = be32(w) + be32(h) + char(depth) + char(colour) + '\0' + '\0' + char(interlace);
    // compressBound gives the worst case, so the buffer is large enough for any input. compress
    // then writes the true length back into packedSize, and the string is cut to it.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", ihdr);
    for (auto& [type, data] : extra) png += chunk(type, data);
    return png + chunk("IDAT", packed) + chunk("IEND", "");
}

// Rows of w pixels of `bytes` bytes each, their values made from the position.
std::string rowsOf(int w, int h, int bytes, int rowBytes = 0) {
    std::string raw;
    // rowBytes replaces the product where pixels are smaller than a byte: five 1-bit pixels fit in
    // one byte, which w * bytes cannot express.
    const int n = rowBytes ? rowBytes : w * bytes;
    for (int y = 0; y < h; ++y) {
        // Filter byte 0: the row's bytes are stored as they are.
        raw += '\0';
        // Each byte depends on row and column, so swapped rows or shifted pixels show up. Row 0
        // starts 11, 48, 85, the very colour 0b 30 55 that the transparent-colour case names in
        // its tRNS chunk, so there the first pixel becomes transparent.
        for (int i = 0; i < n; ++i) raw += char((y * 71 + i * 37 + (i % 4 == 3 ? 0 : 11)) & 0xff);
    }
    return raw;
}

// Under deferral the cache hands out a texture of the header's size without decoding it; its
// first use decodes it, and so does the budgeted decoding row by row: both give the pixels the
// ordinary decoder gives, for every kind of PNG.
TEST_F(FilesTest, ADeferredPictureHasItsHeadersSizeAndDecodesToTheOrdinaryPixels) {
    const int w = 5, h = 3;
    // One case for each colour type, plus other bit depths, transparency given by a separate
    // chunk, and interlacing. The interlaced picture is 1 x 1, where only the first pass holds a
    // pixel, so its data is one filter byte and four colour bytes.
    struct Case {
        const char* name;
        std::string png;
    } cases[] = {
        {"rgba8", pngOf(w, h, 8, 6, 0, rowsOf(w, h, 4))},
        {"rgb8", pngOf(w, h, 8, 2, 0, rowsOf(w, h, 3))},
        {"grey8", pngOf(w, h, 8, 0, 0, rowsOf(w, h, 1))},
        {"grey_alpha8", pngOf(w, h, 8, 4, 0, rowsOf(w, h, 2))},
        {"grey1", pngOf(w, h, 1, 0, 0, rowsOf(w, h, 0, 1))},
        {"rgba16", pngOf(w, h, 16, 6, 0, rowsOf(w, h, 8))},
        {"palette_with_alpha",
         pngOf(w, h, 8, 3, 0, std::string("\0\0\1\2\1\0\0\2\2\1\0\1\0\1\2\2\0", 18),
               {{"PLTE", std::string("\xff\0\0\0\xff\0\x20\x40\x80", 9)}, {"tRNS", std::string("\xff\x80\0", 3)}})},
        {"rgb_with_transparent_colour", pngOf(w, h, 8, 2, 0, rowsOf(w, h, 3), {{"tRNS", std::string("\0\x0b\0\x30\0\x55", 6)}})},
        {"interlaced", pngOf(1, 1, 8, 6, 1, std::string("\0\x40\x80\xc0\x90", 5))},
    };
    auto& tc = TextureCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same bytes under two names: the cache keys by path, so this gives two independent
        // textures, one decoded by use and one by rows.
        const std::string first = std::string(c.name) + "_first.png", second = std::string(c.name) + "_second.png";
        write("first/" + first, c.png);
        write("first/" + second, c.png);
        auto ordinary = Texture::createFromFile((root / "first" / first).string());
        ASSERT_TRUE(ordinary);
        // deferDecoding returns the previous setting, which is put back right after the requests.
        // The textures made in between stay deferred.
        const bool was = tc.deferDecoding(true);
        Ref<Texture> onUse = tc.addImage(first), byRows = tc.addImage(second);
        tc.deferDecoding(was);
        ASSERT_TRUE(onUse && byRows);
        // Checked before any pixel is read, because reading one decodes the picture and ends the
        // pending state.
        EXPECT_TRUE(onUse->isPending());
        EXPECT_EQ(onUse->getPixelsWide(), ordinary->getPixelsWide());
        EXPECT_EQ(onUse->getPixelsHigh(), ordinary->getPixelsHigh());
        EXPECT_EQ(onUse->bytes(), ordinary->bytes());
        const size_t n = ordinary->bytes() / 4;
        // The first use, whatever it is, decodes.
        EXPECT_EQ(onUse->pixelAt(0, 0), ordinary->pixelAt(0, 0));
        EXPECT_FALSE(onUse->isPending());
        // The single read at (0, 0) decoded the whole picture, not just that pixel.
        EXPECT_TRUE(std::equal(ordinary->data(), ordinary->data() + n, onUse->data()));
        // One row a call.
        int calls = 0;
        while (!tc.decodePending(1) && calls < 100) ++calls;
        // onUse is decoded by now, so the calls above worked on byRows alone. Their limit of 100
        // keeps a picture that never finishes from hanging the test.
        EXPECT_FALSE(byRows->isPending());
        EXPECT_TRUE(std::equal(ordinary->data(), ordinary->data() + n, byRows->data()));
        EXPECT_FALSE(byRows->decodeFailed());
    }
    // A fragment of the line is enough for countLines, so this covers the files of all cases.
    EXPECT_EQ(countLines("image unreadable"), 0);
}

// The chunks of a PNG, and a PNG made of chunks (a CRC given as "bad" is made wrong).
std::vector<std::pair<std::string, std::string>> chunksOf(const std::string& png) {
    std::vector<std::pair<std::string, std::string>> out;
    // Starts behind the 8-byte signature. Twelve is what a chunk takes besides its data: length,
    // type and checksum, four bytes each.
    for (size_t at = 8; at + 12 <= png.size();) {
        // Each byte goes through uint8_t first: char may be signed, and a byte of 0x80 or more
        // would otherwise fill the higher bits with ones.
        const uint32_t len = uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
                             uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
        // The stored checksum is dropped here; pngFrom computes a new one, so edited chunks come
        // out valid again unless a case asks otherwise.
        out.emplace_back(png.substr(at + 4, 4), png.substr(at + 8, len));
        at += 12 + len;
    }
    return out;
}
std::string pngFrom(const std::vector<std::pair<std::string, std::string>>& chunks, const std::string& badCrc = "") {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    for (auto& [type, data] : chunks) {
        const std::string body = type + data;
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        // Flipping one bit is enough to make the checksum wrong. This hits every chunk of the
        // given type, and the default "" hits none, as no chunk here has an empty type.
        if (type == badCrc) crc ^= 1;
        for (uint32_t v : {uint32_t(data.size())})
            for (int shift = 24; shift >= 0; shift -= 8) png += char(v >> shift & 0xff);
        png += body;
        for (int shift = 24; shift >= 0; shift -= 8) png += char(crc >> shift & 0xff);
    }
    return png;
}

// The whole-picture decoder reads the common PNG (8-bit RGB or RGBA) itself: for every row
// filter, alpha from none to full, data split over chunks, and files damaged or unusual in any
// way, it answers as libpng's reader does, pixel for pixel.
TEST_F(FilesTest, TheWholePictureDecoderAgreesWithLibpngOnEveryKindOfRow) {
    // Arbitrary bytes after each row's filter byte (0 to 4 in turn): any bytes unfilter to something.
    auto rows = [](int w, int h, int bpp) {
        std::string raw;
        // A fixed seed gives the same bytes at every run, so a failure can be repeated.
        uint32_t seed = 12345;
        for (int y = 0; y < h; ++y) {
            raw += char(y % 5);
            for (int i = 0; i < w * bpp; ++i) {
                seed = seed * 1103515245u + 12345u;
                // The higher bits are taken because the low bits of such a generator repeat after
                // a few steps.
                raw += char(seed >> 16);
            }
        }
        return raw;
    };
    // With 23 and 19 rows and five filters in turn, each filter is used at least three times in
    // both pictures. The odd widths give row lengths of 148 and 123 bytes.
    const std::string rgba = pngOf(37, 23, 8, 6, 0, rows(37, 23, 4)), rgb = pngOf(41, 19, 8, 2, 0, rows(41, 19, 3));
    auto split = [](const std::string& png) {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& [type, data] : chunksOf(png)) {
            if (type != "IDAT") {
                out.emplace_back(type, data);
                continue;
            }
            const size_t third = data.size() / 3;
            out.emplace_back("IDAT", data.substr(0, third));
            // An empty data chunk in the middle is allowed. The compressed stream runs on across
            // chunk borders, so the decoder has to join the pieces before unpacking.
            out.emplace_back("IDAT", "");
            out.emplace_back("IDAT", data.substr(third));
        }
        return out;
    };
    auto with = [](const std::string& png, const std::string& before, std::pair<std::string, std::string> extra) {
        auto chunks = chunksOf(png);
        for (size_t i = 0; i < chunks.size(); ++i)
            if (chunks[i].first == before) {
                // The loop must stop after inserting: the chunk searched for has moved one place
                // on and would be found again at the next step, without end.
                chunks.insert(chunks.begin() + long(i), extra);
                break;
            }
        return chunks;
    };
    // Shortens the data but leaves the chunk well formed, as pngFrom writes a fitting length and
    // checksum. The only fault is then that the compressed stream ends too early.
    auto cutData = [](const std::string& png, size_t keep) {
        auto chunks = chunksOf(png);
        for (auto& c : chunks)
            if (c.first == "IDAT") c.second.resize(std::min(keep, c.second.size()));
        return chunks;
    };
    const std::string text("Comment\0made here", 17);
    // Damage counts only where the picture needs the chunk: a wrong checksum in a text chunk is
    // passed over, in the header or the data it is fatal. "no_end" loses the last 12 bytes, the
    // whole end chunk. "QQQQ" starts with a capital letter, which marks a chunk that a reader must
    // understand.
    struct Case {
        const char* name;
        std::string png;
        bool decodes;
    } cases[] = {
        {"rgba_every_filter", rgba, true},
        {"rgb_every_filter", rgb, true},
        {"data_in_three_chunks", pngFrom(split(rgba)), true},
        {"text_before_the_data", pngFrom(with(rgb, "IDAT", {"tEXt", text})), true},
        {"text_after_the_data", pngFrom(with(rgba, "IEND", {"tEXt", text})), true},
        {"suggested_palette", pngFrom(with(rgb, "IDAT", {"PLTE", std::string("\x10\x20\x30\x40\x50\x60", 6)})), true},
        {"transparent_colour", pngFrom(with(rgb, "IDAT", {"tRNS", std::string("\0\x0b\0\x30\0\x55", 6)})), true},
        {"damaged_text", pngFrom(with(rgb, "IDAT", {"tEXt", text}), "tEXt"), true},
        {"damaged_data", pngFrom(chunksOf(rgba), "IDAT"), false},
        {"damaged_header", pngFrom(chunksOf(rgba), "IHDR"), false},
        {"cut_data", pngFrom(cutData(rgb, 40)), false},
        {"no_end", rgba.substr(0, rgba.size() - 12), false},
        {"unknown_critical_chunk", pngFrom(with(rgba, "IDAT", {"QQQQ", "x"})), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imageio::Image whole;
        const bool wholeOk = imageio::decodePng(reinterpret_cast<const uint8_t*>(c.png.data()), c.png.size(), whole);
        imageio::PngRows byRows;
        std::vector<uint32_t> rowPixels;
        bool rowsOk = byRows.open(c.png);
        if (rowsOk) {
            // The buffer can be sized only once open() has read the header; read() then fills it
            // for all rows and may still fail on damaged data.
            rowPixels.resize(size_t(byRows.width()) * size_t(byRows.height()));
            rowsOk = byRows.read(byRows.height(), rowPixels.data());
        }
        // Both answers are held against the table rather than against each other, so two decoders
        // wrong in the same way would still be caught.
        EXPECT_EQ(wholeOk, c.decodes);
        EXPECT_EQ(rowsOk, c.decodes) << "libpng's answer";
        if (wholeOk && rowsOk) {
            EXPECT_EQ(whole.width * whole.height, int(rowPixels.size()));
            EXPECT_TRUE(whole.pixels == rowPixels);
        }
    }
}

// The budget is in pixels, a large picture spread over calls by rows, pictures in the order
// they were handed out; a budget smaller than a row still makes a row of progress.
TEST_F(FilesTest, DeferredPicturesAreDecodedAboutTheBudgetAtATime) {
    const int w = 64, h = 40;
    write("first/large.png", pngOf(w, h, 8, 6, 0, rowsOf(w, h, 4)));
    write("first/small.png", pngOf(4, 4, 8, 6, 0, rowsOf(4, 4, 4)));
    auto& tc = TextureCache::getInstance();
    // The large picture has 64 x 40 = 2560 pixels, the small one 16. A budget of 640 is ten rows,
    // so the large one uses up four calls and the small one takes the fifth; 2576 covers both in
    // one call; a budget of 1 takes 40 + 4 = 44 calls.
    struct Case {
        long long budget;
        int calls; // until nothing is left
    } cases[] = {
        {w * 10, 5},     // four calls for the large one, the last one's budget reaching the small one
        {w * 40 + 16, 1}, // both at once
        {1, h + 4},       // one row a call
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        // Without this the cache would hand out the textures already decoded in the previous case,
        // and nothing would be pending.
        tc.removeAllTextures();
        const bool was = tc.deferDecoding(true);
        Ref<Texture> large = tc.addImage("large.png"), small = tc.addImage("small.png");
        tc.deferDecoding(was);
        ASSERT_TRUE(large && small);
        EXPECT_TRUE(tc.hasPending());
        // Starts at 1 because the call that finishes the work returns true and never enters the
        // loop body.
        int calls = 1;
        while (!tc.decodePending(c.budget) && calls < 1000) {
            ++calls;
            // While the small picture is waiting there is nothing to check; once it is done, the
            // large one must have been done before it.
            if (small->isPending()) continue;
            EXPECT_FALSE(large->isPending()) << "in the order handed out";
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(large->isPending());
        EXPECT_FALSE(small->isPending());
        EXPECT_FALSE(tc.hasPending());
    }
}

// A picture whose header reads well but whose rest does not (damaged, or gone since) shows the
// stand-in at the declared size wherever it is used, with one log line; the cache then knows the
// file as unreadable. Files that are no PNG are read at once, as without deferral.
TEST_F(FilesTest, ADeferredPictureThatCannotBeDecodedShowsTheStandIn) {
    const std::string whole = pngOf(20, 10, 8, 6, 0, rowsOf(20, 10, 4));
    write("first/damaged.png", damagedPng(120, 60));
    write("first/gone.png", whole);
    // Thirty bytes less: the 12-byte end chunk and 18 bytes of the data chunk before it. The
    // header stays whole, so the size is still known.
    write("first/cut.png", whole.substr(0, whole.size() - 30));
    struct Case {
        const char* name;
        int w, h;
    } cases[] = {{"damaged.png", 120, 60}, {"gone.png", 20, 10}, {"cut.png", 20, 10}};
    auto& tc = TextureCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        const bool was = tc.deferDecoding(true);
        Ref<Texture> t = tc.addImage(c.name);
        tc.deferDecoding(was);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->isPending());
        EXPECT_EQ(countLines("image unreadable"), 0) << "nothing is read yet";
        // Removed after the cache has read the header and before it reads the rest, so the failure
        // comes at decoding and not at the request.
        if (std::string(c.name) == "gone.png") fs::remove(root / "first/gone.png");
        // About a million pixels, far more than the 7200 of the largest case, so one call settles
        // the picture.
        tc.decodePending(1 << 20);
        EXPECT_FALSE(t->isPending());
        EXPECT_TRUE(t->decodeFailed());
        // The size must not change on failure: whoever asked for the texture may already have laid
        // things out by the declared size.
        ASSERT_EQ(t->getPixelsWide(), c.w);
        ASSERT_EQ(t->getPixelsHigh(), c.h);
        const uint32_t edge = t->pixelAt(0, 0), inside = t->pixelAt(c.w / 2, c.h / 2);
        EXPECT_EQ(edge >> 24, 0xffu);
        EXPECT_EQ(inside >> 24, 0xffu);
        EXPECT_LT(edge & 0xff, inside & 0xff) << "a dark frame around a light inside";
        EXPECT_EQ(countLines(std::string("[engine] image unreadable: ") + c.name), 1);
        EXPECT_FALSE(tc.addImage(c.name)) << "from now on an unreadable file";
        EXPECT_FALSE(tc.addImage(c.name));
        // One line comes from the failed decoding; at most one more is allowed for the two
        // requests after it.
        EXPECT_LE(countLines("image unreadable"), 2) << "and not read at every use";
    }
    logLines.clear();
    // Deferral needs a readable header. Without one there is no size to promise, so these requests
    // fail at once and leave nothing pending.
    const bool was = tc.deferDecoding(true);
    EXPECT_FALSE(tc.addImage("text.png"));
    EXPECT_FALSE(tc.addImage("nowhere.png"));
    tc.deferDecoding(was);
    EXPECT_EQ(countLines("[engine] image unreadable: text.png"), 1);
    EXPECT_EQ(countLines("[engine] image not found: nowhere.png"), 1);
    EXPECT_FALSE(tc.hasPending());
}

// A start-up decodes its first scene's deferred pictures side by side: each gets the ordinary
// decoder's pixels, and one that cannot be decoded shows the stand-in with its one log line,
// whatever the number of threads (more threads than pictures too).
TEST_F(FilesTest, AllDeferredPicturesDecodeTogetherToTheOrdinaryPixels) {
    struct Picture {
        const char* name;
        std::string png;
    } pictures[] = {
        {"wide.png", pngOf(300, 40, 8, 6, 0, rowsOf(300, 40, 4))},
        {"opaque.png", pngOf(64, 64, 8, 2, 0, rowsOf(64, 64, 3))},
        {"grey.png", pngOf(9, 7, 8, 0, 0, rowsOf(9, 7, 1))},
        {"interlaced.png", pngOf(1, 1, 8, 6, 1, std::string("\0\x40\x80\xc0\x90", 5))},
        {"tiny.png", pngOf(2, 2, 8, 6, 0, rowsOf(2, 2, 4))},
    };
    for (const Picture& p : pictures) write(std::string("first/") + p.name, p.png);
    write("first/damaged.png", damagedPng(120, 60));
    auto& tc = TextureCache::getInstance();
    // Six pictures are pending in each round, so this covers a single thread, fewer threads than
    // pictures, and more.
    for (unsigned threads : {1u, 3u, 16u}) {
        SCOPED_TRACE(threads);
        // Decoded textures from the previous round have to go, or the requests below would return
        // those instead of deferring anew.
        tc.removeAllTextures();
        logLines.clear();
        const bool was = tc.deferDecoding(true);
        std::vector<Ref<Texture>> deferred;
        // Pushed in the order of the table, so that index i below means the same picture in both
        // lists.
        for (const Picture& p : pictures) deferred.push_back(tc.addImage(p.name));
        Ref<Texture> damaged = tc.addImage("damaged.png");
        tc.deferDecoding(was);
        ASSERT_TRUE(damaged && damaged->isPending());
        tc.decodeAllPending(threads);
        EXPECT_FALSE(tc.hasPending());
        for (size_t i = 0; i < deferred.size(); ++i) {
            SCOPED_TRACE(pictures[i].name);
            ASSERT_TRUE(deferred[i]);
            EXPECT_FALSE(deferred[i]->isPending());
            EXPECT_FALSE(deferred[i]->decodeFailed());
            auto ordinary = Texture::createFromFile((root / "first" / pictures[i].name).string());
            ASSERT_TRUE(ordinary);
            // Asserted first because the comparison below reads as many pixels from the deferred
            // texture as the ordinary one has.
            ASSERT_EQ(deferred[i]->bytes(), ordinary->bytes());
            EXPECT_TRUE(std::equal(ordinary->data(), ordinary->data() + ordinary->bytes() / 4, deferred[i]->data()));
        }
        EXPECT_FALSE(damaged->isPending());
        EXPECT_TRUE(damaged->decodeFailed());
        EXPECT_EQ(damaged->pixelAt(0, 0) >> 24, 0xffu) << "the stand-in";
        EXPECT_EQ(countLines("[engine] image unreadable: damaged.png"), 1);
        // The fragment matches any file's line, so together with the check above it shows that no
        // other picture was reported.
        EXPECT_EQ(countLines("image unreadable"), 1);
    }
    tc.decodeAllPending(4); // nothing pending: nothing to do
    EXPECT_FALSE(tc.hasPending());
}

// Freeing unused textures drops deferred ones nothing holds, undecoded; the kept ones stay
// through both removals.
TEST_F(FilesTest, UnusedDeferredPicturesAreDroppedAndKeptOnesStay) {
    write("first/a.png", pngOf(8, 8, 8, 6, 0, rowsOf(8, 8, 4)));
    write("first/b.png", pngOf(8, 8, 8, 6, 0, rowsOf(8, 8, 4)));
    auto& tc = TextureCache::getInstance();
    const bool was = tc.deferDecoding(true);
    Ref<Texture> held = tc.addImage("a.png");
    // The reference is dropped at once, so nothing but the cache holds "b.png" when unused
    // textures are removed.
    ASSERT_TRUE(tc.addImage("b.png"));
    tc.deferDecoding(was);
    tc.removeUnusedTextures();
    EXPECT_FALSE(tc.getTextureForKey("b.png"));
    EXPECT_TRUE(tc.hasPending()) << "the held one is still to decode";
    // True means nothing is left to decode. The 64 pixels of "a.png" are well within the budget.
    EXPECT_TRUE(tc.decodePending(1 << 20));
    EXPECT_FALSE(held->isPending());
    // Names are kept, not textures, and one without a file behind it does no harm to the others.
    tc.keep({"a.png", "nowhere.png"});
    // With the test's own reference gone, the keep list is all that protects "a.png" from the two
    // removals below.
    held = nullptr;
    tc.removeUnusedTextures();
    tc.removeAllTextures();
    EXPECT_TRUE(tc.getTextureForKey("a.png"));
    // An empty list ends the keeping, and the next removal then clears the cache entirely. The
    // cache is shared, so a kept picture should not be left behind for later tests.
    tc.keep({});
    tc.removeAllTextures();
    EXPECT_EQ(tc.getTextureCount(), 0u);
}

// Kept pictures are marked as such (their rasterisations are then shared), whether they were
// loaded before keep() named them or after; a picture no longer named loses the mark.
TEST_F(FilesTest, KeptPicturesAreMarkedKept) {
    write("first/a.png", pngOf(8, 8, 8, 6, 0, rowsOf(8, 8, 4)));
    write("first/b.png", pngOf(8, 8, 8, 6, 0, rowsOf(8, 8, 4)));
    write("first/c.png", pngOf(8, 8, 8, 6, 0, rowsOf(8, 8, 4)));
    auto& tc = TextureCache::getInstance();
    Ref<Texture> a = tc.addImage("a.png"), c = tc.addImage("c.png");
    tc.keep({"a.png", "b.png"});
    // Requested after keep() has named it, so the mark has to be set while loading; "a.png" was in
    // the cache already and was marked by keep() itself.
    Ref<Texture> b = tc.addImage("b.png");
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->isKept()) << "loaded before";
    EXPECT_TRUE(b->isKept()) << "loaded after";
    EXPECT_FALSE(c->isKept());
    // Each call replaces the whole list rather than adding to it: "a.png" loses its mark by being
    // left out.
    tc.keep({"b.png"});
    EXPECT_FALSE(a->isKept());
    EXPECT_TRUE(b->isKept());
    tc.keep({});
    tc.removeAllTextures();
}

} // namespace
