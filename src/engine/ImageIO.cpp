#include "engine/ImageIO.h"

#include <cairo.h>
#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace eng::imageio {

namespace {

// pos never passes size, so size - pos in readBytes cannot wrap around.
struct ByteReader {
    const uint8_t* data;
    size_t size, pos = 0;
};

// Cairo expects exactly len bytes or an error, so a file cut short fails here and no partial data
// is handed over.
cairo_status_t readBytes(void* closure, unsigned char* buf, unsigned int len) {
    auto* r = static_cast<ByteReader*>(closure);
    if (r->size - r->pos < len) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(buf, r->data + r->pos, len);
    r->pos += len;
    return CAIRO_STATUS_SUCCESS;
}

bool commit(const std::string& tmp, const std::string& path) {
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

// mgr must stay the first member: libjpeg only keeps a pointer to it, and jpegErrorExit casts that
// pointer back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg does not allow error_exit to return, and its default handler ends the process. The jump
// goes back to the setjmp in readJpeg or writeJpeg.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// A warning means damaged data that the library would paper over (a cut file gets a made-up
// end): refused like an error. Trace messages (level > 0) are ignored.
void jpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) jpegErrorExit(cinfo);
}

// A progressive file of thousands of tiny scans costs a full pass over the picture each; no
// real picture has more than a few dozen.
constexpr int kMaxJpegScans = 100;

void jpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
        jpegErrorExit(cinfo);
}

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// One pixel of 8-bit R, G, B bytes under alpha a, premultiplied as cairo's PNG reader does.
inline uint32_t premultipliedPixel(const uint8_t* rgb, int a) {
    auto mul = [a](int c) {
        const int t = a * c + 0x80;
        return uint32_t((t + (t >> 8)) >> 8);
    };
    if (a == 0) return 0;
    if (a == 0xff) return 0xff000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    return uint32_t(a) << 24 | mul(rgb[0]) << 16 | mul(rgb[1]) << 8 | mul(rgb[2]);
}

// Paeth's filter undone a pixel at a time, its channels side by side in 16-bit lanes.
template <int Bpp>
void unpaeth(uint8_t* row, const uint8_t* prev, size_t n) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(0xff);
    auto load = [&](const uint8_t* p) {
        // Three bytes put together in a register: copied through memory, the 4-byte read of
        // the bytes just stored waits for them (no store forwarding), a third of the time.
        uint32_t v;
        if constexpr (Bpp == 4) std::memcpy(&v, p, 4);
        else v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), zero);
    };
    auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    auto pick = [](__m128i mask, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    };
    __m128i a = zero, c = zero;
    for (size_t i = 0; i < n; i += Bpp) {
        const __m128i b = load(prev + i), x = load(row + i);
        // p = a + b - c: |p - a| = |b - c|, |p - b| = |a - c|, |p - c| = |(b - c) + (a - c)|
        __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
        const __m128i pc = abs16(_mm_add_epi16(pa, pb));
        pa = abs16(pa);
        pb = abs16(pb);
        const __m128i least = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i nearest = pick(_mm_cmpeq_epi16(least, pa), a, pick(_mm_cmpeq_epi16(least, pb), b, c));
        a = _mm_and_si128(_mm_add_epi16(x, nearest), low);
        const uint32_t v = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(a, a)));
        std::memcpy(row + i, &v, Bpp);
        c = b;
    }
#else
    auto paeth = [](int a, int b, int c) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
    };
    for (size_t i = 0; i < Bpp; ++i) row[i] = uint8_t(row[i] + prev[i]);
    for (size_t i = Bpp; i < n; ++i) row[i] = uint8_t(row[i] + paeth(row[i - Bpp], prev[i], prev[i - Bpp]));
#endif
}

// Undoes one row's filter in place; prev is the row above, unfiltered (zeros above the first).
template <int Bpp>
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* prev, size_t n) {
    switch (filter) {
    case 0: return true;
    case 1:
        for (size_t i = Bpp; i < n; ++i) row[i] = uint8_t(row[i] + row[i - Bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < Bpp; ++i) row[i] = uint8_t(row[i] + (prev[i] >> 1));
        for (size_t i = Bpp; i < n; ++i) row[i] = uint8_t(row[i] + ((row[i - Bpp] + prev[i]) >> 1));
        return true;
    case 4: unpaeth<Bpp>(row, prev, n); return true;
    default: return false;
    }
}

template <int Bpp>
bool unpackRows(uint8_t* raw, int w, int h, std::vector<uint32_t>& pixels) {
    const size_t n = size_t(w) * Bpp;
    const std::vector<uint8_t> zeros(n, 0);
    const uint8_t* prev = zeros.data();
    pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        uint8_t* row = raw + size_t(y) * (n + 1);
        if (!unfilter<Bpp>(row[0], row + 1, prev, n)) return false;
        const uint8_t* b = row + 1;
        uint32_t* px = pixels.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x, b += Bpp) px[x] = premultipliedPixel(b, Bpp == 4 ? b[3] : 0xff);
        prev = row + 1;
    }
    return true;
}

// The common PNG (8-bit RGB or RGBA, not interlaced, no transparent colour: the game's own art)
// read without libpng: its zlib stream inflated whole by libdeflate, about twice zlib's speed on
// such pictures, then its rows unfiltered, into the pixels cairo's reader gives. Every chunk's
// check sum is checked; a file that is anything else, or not quite right, is declined (false)
// and the general reader decides, as before.
bool decodePngDirect(const uint8_t* data, size_t size, Image& out) {
    size_t at = 8;
    int w = 0, h = 0, bpp = 0;
    bool header = false, end = false, inData = false, dataEnded = false;
    std::vector<uint8_t> packed;
    while (!end) {
        if (size - at < 12) return false;
        const uint32_t len = bigEndian32(data + at);
        if (len > 0x7fffffffu || size - at - 12 < len) return false;
        const uint8_t* type = data + at + 4;
        const uint8_t* body = type + 4;
        if (libdeflate_crc32(0, type, size_t(len) + 4) != bigEndian32(body + len)) return false;
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (!header) {
            if (name != "IHDR" || len != 13) return false;
            const uint32_t bw = bigEndian32(body), bh = bigEndian32(body + 4);
            if (bw == 0 || bh == 0 || uint64_t(bw) * bh > kMaxDecodedPixels) return false;
            // depth 8; colour RGB or RGBA; deflate, adaptive filters, no interlace
            if (body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] || body[11] || body[12]) return false;
            w = int(bw), h = int(bh), bpp = body[9] == 6 ? 4 : 3;
            header = true;
        } else if (name == "IDAT") {
            if (dataEnded) return false;
            inData = true;
            packed.insert(packed.end(), body, body + len);
        } else if (name == "IEND") {
            end = true;
        } else {
            if (inData) dataEnded = true;
            // A transparent colour changes the pixels; another critical chunk is the general
            // reader's to judge (a suggested palette, PLTE, changes nothing here).
            if (name == "tRNS" || (!(type[0] & 0x20) && name != "PLTE")) return false;
        }
        at += size_t(len) + 12;
    }
    if (packed.empty()) return false;
    const size_t rawSize = (size_t(w) * size_t(bpp) + 1) * size_t(h);
    std::vector<uint8_t> raw(rawSize);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater) return false;
    size_t used = 0, got = 0;
    const libdeflate_result r =
        libdeflate_zlib_decompress_ex(inflater, packed.data(), packed.size(), raw.data(), raw.size(), &used, &got);
    libdeflate_free_decompressor(inflater);
    if (r != LIBDEFLATE_SUCCESS || used != packed.size() || got != rawSize) return false;
    Image img;
    if (!(bpp == 4 ? unpackRows<4>(raw.data(), w, h, img.pixels) : unpackRows<3>(raw.data(), w, h, img.pixels)))
        return false;
    img.width = w;
    img.height = h;
    out = std::move(img);
    return true;
}

} // namespace

// Lies in the same folder as the target, so the rename normally stays within one file system and
// needs no copying.
std::string tempNameFor(const std::string& path) { return path + ".tmp"; }

std::optional<std::pair<uint32_t, uint32_t>> declaredPngSize(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const uint32_t w = bigEndian32(data + 16), h = bigEndian32(data + 20);
    if (w == 0 || h == 0) return std::nullopt;
    return std::pair{w, h};
}

bool decodePng(const uint8_t* data, size_t size, Image& out) {
    // The size is in the header chunk that must come first; a damaged or hostile file declaring
    // a huge picture is refused before anything is allocated for it.
    const auto declared = declaredPngSize(data, size);
    if (!declared || uint64_t(declared->first) * declared->second > kMaxDecodedPixels) return false;
    if (decodePngDirect(data, size, out)) return true;
    ByteReader reader{data, size};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    if (w <= 0 || h <= 0) {
        cairo_surface_destroy(s);
        return false;
    }
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        // Opaque or grey PNGs come back in other layouts; paint them into ARGB32.
        cairo_surface_t* conv = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(conv);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        s = conv;
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return false;
        }
    }
    cairo_surface_flush(s);
    const uint8_t* src = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y) std::memcpy(&out.pixels[size_t(y) * w], src + size_t(y) * stride, size_t(w) * 4);
    cairo_surface_destroy(s);
    return true;
}

// The same transformations as cairo's PNG reader (8-bit RGB or RGBA rows, premultiplied alike),
// so that a picture decoded row by row has decodePng's pixels.
struct PngRows::State {
    std::string bytes;
    size_t pos = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool alpha = false;
    std::vector<uint8_t> row;
    static void readFn(png_structp png, png_bytep out, png_size_t n) {
        auto* st = static_cast<State*>(png_get_io_ptr(png));
        if (st->bytes.size() - st->pos < n) png_error(png, "truncated");
        std::memcpy(out, st->bytes.data() + st->pos, n);
        st->pos += n;
    }
    static void errorFn(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
    static void warningFn(png_structp, png_const_charp) {}
    ~State() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

PngRows::PngRows() = default;
PngRows::~PngRows() = default;

bool PngRows::open(std::string bytes) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
    s_ = std::make_unique<State>();
    State& st = *s_;
    st.bytes = std::move(bytes);
    st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, State::errorFn, State::warningFn);
    if (!st.png) return false;
    st.info = png_create_info_struct(st.png);
    if (!st.info) return false;
    if (setjmp(png_jmpbuf(st.png))) {
        s_.reset();
        return false;
    }
    png_set_read_fn(st.png, &st, State::readFn);
    png_read_info(st.png, st.info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(st.png, st.info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (w == 0 || h == 0 || uint64_t(w) * h > kMaxDecodedPixels || interlace != PNG_INTERLACE_NONE) {
        s_.reset();
        return false;
    }
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(st.png);
    if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(st.png);
    if (png_get_valid(st.png, st.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(st.png);
    if (depth == 16) png_set_strip_16(st.png);
    if (depth < 8) png_set_packing(st.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(st.png);
    png_set_filler(st.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(st.png, st.info);
    png_get_IHDR(st.png, st.info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || !(colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_rowbytes(st.png, st.info) != size_t(w) * 4) {
        s_.reset();
        return false;
    }
    st.alpha = colour == PNG_COLOR_TYPE_RGB_ALPHA;
    st.row.resize(size_t(w) * 4);
    width_ = int(w), height_ = int(h), row_ = 0;
    return true;
}

bool PngRows::read(int rows, uint32_t* out) {
    if (!s_) return false;
    State& st = *s_;
    if (setjmp(png_jmpbuf(st.png))) {
        s_.reset();
        return false;
    }
    for (int n = 0; n < rows && row_ < height_; ++n, ++row_) {
        png_read_row(st.png, st.row.data(), nullptr);
        uint32_t* px = out + size_t(row_) * size_t(width_);
        const uint8_t* b = st.row.data();
        for (int x = 0; x < width_; ++x, b += 4) px[x] = premultipliedPixel(b, st.alpha ? b[3] : 0xff);
    }
    if (done()) {
        // The rest of the file is read as the whole-file reader reads it: a damaged end is refused alike.
        png_read_end(st.png, nullptr);
        s_.reset();
    }
    return true;
}

// stride is the distance between rows in bytes, not pixels. Cairo works on the caller's memory
// without a copy; the const_cast only satisfies its signature, as writing a PNG just reads the
// pixels.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride) {
    if (!pixels || width <= 0 || height <= 0) return false;
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels)), CAIRO_FORMAT_ARGB32, width, height, stride);
    std::string tmp = tempNameFor(path);
    bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
              cairo_surface_write_to_png(s, tmp.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return commit(tmp, path);
}

bool decodeJpeg(const uint8_t* data, size_t size, Image& out, uint64_t maxPixels) {
    static const uint8_t kSignature[3] = {0xff, 0xd8, 0xff};
    if (!data || size < 3 || std::memcmp(data, kSignature, 3) != 0) return false;
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = jpegProgress;
    // Kept outside the jump's reach: a longjmp leaves locals changed after setjmp indeterminate.
    Image img;
    std::vector<uint8_t> row;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // As with PNGs, a declared size beyond the limit is refused before anything is allocated.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
        uint64_t(cinfo.image_width) * cinfo.image_height > maxPixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    img.width = int(cinfo.output_width);
    img.height = int(cinfo.output_height);
    img.pixels.resize(size_t(img.width) * size_t(img.height));
    row.resize(size_t(img.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        const size_t y = cinfo.output_scanline;
        JSAMPROW rp = row.data();
        if (jpeg_read_scanlines(&cinfo, &rp, 1) != 1) {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* c = &row[size_t(x) * 3];
            img.pixels[y * size_t(img.width) + size_t(x)] =
                0xff000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out = std::move(img);
    return true;
}

bool decodePicture(const uint8_t* data, size_t size, Image& out) {
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8) return decodeJpeg(data, size, out);
    return decodePng(data, size, out);
}

bool readJpeg(const std::string& path, Image& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A photo is a snapshot of the canvas: no larger than a texture.
    return decodeJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out,
                      uint64_t(Texture::kMaxPixels));
}

bool writeJpeg(const std::string& path, const uint32_t* pixels, int width, int height, int stride, int quality) {
    if (!pixels || width <= 0 || height <= 0) return false;
    std::string tmp = tempNameFor(path);
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    // Declared before setjmp, so an error jump does not skip over its construction and the normal
    // return frees it.
    std::vector<uint8_t> row(size_t(width) * 3);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(f);
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality is held to 1..100, so 0 becomes 1 and 250 becomes 100. TRUE keeps the tables within
    // what baseline decoders can read.
    jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(pixels);
    for (int y = 0; y < height; ++y) {
        // The row start is computed in bytes, as stride may include padding.
        const uint32_t* px = reinterpret_cast<const uint32_t*>(base + size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            // JPEG has no alpha, so the top byte is dropped and the colours are written as stored,
            // without dividing out premultiplied alpha.
            row[size_t(x) * 3 + 0] = uint8_t(px[x] >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(px[x] >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(px[x]);
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered data may fail to reach the disk only now, for example when it is full, so both
    // results count. fclose stands before && so that it runs even after a failed flush.
    bool ok = std::fflush(f) == 0;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return commit(tmp, path);
}

} // namespace eng::imageio
