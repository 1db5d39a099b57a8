// The property-list reader and the decoders behind embedded particle textures.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "engine/Plist.h"

using namespace eng;

namespace {

TEST(PlistReader, ReadsEveryValueType) {
    // The raw string keeps its line breaks, so the base64 text in the data element is split by a
    // newline and spaces that the reader has to skip.
    const char* xml = R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>name</key><string>star &amp; moon</string>
  <key>count</key><integer>-42</integer>
  <key>rate</key><real>2.5</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>blob</key><data>aGVs
  bG8=</data>
  <key>list</key><array><integer>1</integer><dict><key>x</key><real>3</real></dict></array>
</dict></plist>)";
    std::string err;
    auto v = plist::parse(xml, &err);
    ASSERT_TRUE(v) << err;
    const plist::Dict* d = v->dict();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(plist::string(*d, "name"), "star & moon");
    EXPECT_DOUBLE_EQ(plist::number(*d, "count"), -42);
    EXPECT_DOUBLE_EQ(plist::number(*d, "rate"), 2.5);
    // number() also accepts booleans, as 1 and 0.
    EXPECT_DOUBLE_EQ(plist::number(*d, "on"), 1);
    EXPECT_DOUBLE_EQ(plist::number(*d, "off"), 0);
    // A key that is not there gives the caller's default instead of an error.
    EXPECT_DOUBLE_EQ(plist::number(*d, "absent", 7), 7);
    auto& blob = std::get<std::vector<uint8_t>>(d->at("blob").v);
    EXPECT_EQ(std::string(blob.begin(), blob.end()), "hello");
    const plist::Array* list = d->at("list").array();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_DOUBLE_EQ((*list)[0].toNumber(), 1);
    EXPECT_DOUBLE_EQ(plist::number(*(*list)[1].dict(), "x"), 3);
}

// The element name does not restrict the value: a numeric string is converted on reading, and a
// fraction inside an integer element is kept, not cut to 3.
TEST(PlistReader, NumbersWrittenAsStringsOrRealsInIntegers) {
    auto v = plist::parse("<plist><dict><key>a</key><string>12.5</string>"
                          "<key>b</key><integer>3.75</integer></dict></plist>");
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(plist::number(*v->dict(), "a"), 12.5);
    EXPECT_DOUBLE_EQ(plist::number(*v->dict(), "b"), 3.75);
}

TEST(PlistReader, RejectsMalformedDocuments) {
    const char* bad[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><real>1</real>",           // unterminated
        "<root><dict/></root>",                               // not a plist
        "<plist></plist>",                                    // nothing inside
        "<plist><dict><real>1</real></dict></plist>",         // value without key
        "<plist><dict><key>a</key><real>x</real></dict></plist>",
        "<plist><dict><key>a</key><data>@@@</data></dict></plist>",
        "<plist><dict><key>a</key><blob/></dict></plist>",    // unknown element
    };
    for (const char* doc : bad) {
        // Declared inside the loop, so a message left by one document cannot satisfy the check for
        // the next.
        std::string err;
        EXPECT_FALSE(plist::parse(doc, &err)) << doc;
        EXPECT_FALSE(err.empty()) << doc;
    }
}

// The document is well formed, with as many closing tags as opening ones, so depth is the sole
// reason to refuse it. The message must mention it, which tells this refusal from a syntax error.
TEST(PlistReader, DeepNestingIsRefusedNotOverflowed) {
    std::string doc = "<plist>";
    for (int i = 0; i < 5000; ++i) doc += "<array>";
    for (int i = 0; i < 5000; ++i) doc += "</array>";
    doc += "</plist>";
    std::string err;
    EXPECT_FALSE(plist::parse(doc, &err));
    EXPECT_NE(err.find("deep"), std::string::npos);
}

TEST(PlistDecoders, Base64) {
    auto ok = plist::decodeBase64("SGVsbG8sIGNhZmUh");
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string(ok->begin(), ok->end()), "Hello, cafe!");
    // Empty input is a success holding zero bytes, distinct from the empty optional that reports
    // bad input.
    EXPECT_TRUE(plist::decodeBase64("")->empty());
    EXPECT_FALSE(plist::decodeBase64("SGV*bG8="));
    EXPECT_FALSE(plist::decodeBase64("SGVs=bG8")); // data after padding
}

// Makes test input for inflate(). With zlib, windowBits of 15 writes a zlib wrapper, and adding 16
// writes a gzip one.
std::vector<uint8_t> compress(const std::string& text, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Output has to fit in one go, because deflate is called once with Z_FINISH. The 128 spare
    // bytes cover the wrapper and short texts that do not shrink.
    std::vector<uint8_t> out(text.size() + 128);
    // zlib declares next_in without const by default but does not write through it.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = uInt(text.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // Trims the buffer to the bytes written; total_out is read before the stream is closed.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

TEST(PlistDecoders, InflatesGzipAndZlibAndRefusesDamage) {
    // A repeated letter packs very small but expands to 5000 bytes, so the cap of 100 below is
    // tested against the unpacked size.
    const std::string text(5000, 'q');
    for (int bits : {15 + 16, 15}) { // gzip, zlib
        auto packed = compress(text, bits);
        auto back = plist::inflate(packed);
        ASSERT_TRUE(back) << bits;
        EXPECT_EQ(std::string(back->begin(), back->end()), text);
        auto cut = packed;
        // Half a stream has a valid start but no end, and must be reported as a failure, not as
        // shorter output.
        cut.resize(cut.size() / 2);
        EXPECT_FALSE(plist::inflate(cut)) << "truncated " << bits;
        EXPECT_FALSE(plist::inflate(packed, 100)) << "over the size cap " << bits;
    }
    EXPECT_FALSE(plist::inflate({}));
    // Starts with the gzip signature, then breaks off in a header whose method byte is 1 where
    // deflate is 8.
    EXPECT_FALSE(plist::inflate({0x1f, 0x8b, 1, 2, 3}));
}

} // namespace
