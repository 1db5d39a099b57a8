/*
 * Gives the script driver commands that test the running game: layout checks on node boxes,
 * answers to dialogs and simulated ads, and checks on the saved photos. registerCommands hands the
 * driver the handlers; each returns an empty string on success and otherwise the message to
 * report. The photo commands read the album folder afresh on every call, so they see what is on
 * disk at that moment. The one state kept between calls is the list of photos noted at the start:
 * noteAlbumAtStart has to fill it before the run saves its first photo, or expect-photos
 * miscounts.
 */
#include "native/ScriptCommands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "engine/backend/ScriptDriver.h"
#include "native/AdsPopupManager.h"
#include "native/AlertView.h"
#include "native/Global.h"
#include "native/Utils.h"

namespace native_script {

namespace {

namespace fs = std::filesystem;

// The album's photos, oldest first (their names carry the time and a counter).
std::vector<fs::path> albumPhotos() {
    std::vector<fs::path> out;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty range, so an album not yet created
    // counts as no photos. A copy still being written is named like ".photo-STAMP-1.jpg.tmp123";
    // its extension is ".tmp123", which keeps it out of the list.
    for (const auto& e : fs::directory_iterator(Utils::photosAlbumFolder(), ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".jpg") out.push_back(e.path());
    // The write time decides and the name only breaks ties. Callers take back() as the newest
    // photo, so the order must stay ascending.
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
        std::error_code e1, e2;
        auto ta = fs::last_write_time(a, e1), tb = fs::last_write_time(b, e2);
        return ta != tb ? ta < tb : a.filename().string() < b.filename().string();
    });
    return out;
}

// The album's photos when the commands were registered (the start of the run): a data folder
// kept from an earlier run may hold some already.
std::vector<fs::path>& photosBeforeTheRun() {
    // Empty until noteAlbumAtStart fills it; until then expect-photos would count every photo in
    // the album.
    static std::vector<fs::path> before;
    return before;
}

bool readPngFile(const std::string& path, eng::imageio::Image& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return eng::imageio::decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

// The mean colour of a 5 x 5 block around a design point (origin bottom left), in an image that
// shows the whole visible area; false when the point lies outside it.
bool colourAt(const eng::imageio::Image& img, eng::Vec2 p, int rgb[3]) {
    const eng::Size v = eng::Director::getInstance().getVisibleSize();
    if (v.width <= 0 || img.width <= 0) return false;
    // One scale, taken from the widths, serves both axes, and y is flipped because image rows run
    // downwards. With a visible area of 320 x 480 and an image 640 wide, s is 2 and the point
    // (100, 400) becomes pixel (200, 160).
    const float s = float(img.width) / v.width;
    const int cx = int(p.x * s), cy = int((v.height - p.y) * s);
    long sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            // Near an edge only the pixels inside the image count: a block centred on pixel (0, 0)
            // averages 9 of its 25. The answer is false only when no pixel is left.
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            const uint32_t c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
            // Red sits in bits 16 to 23, green in 8 to 15 and blue in the lowest eight; the top
            // byte is ignored.
            sum[0] += c >> 16 & 0xff, sum[1] += c >> 8 & 0xff, sum[2] += c & 0xff;
            ++n;
        }
    if (!n) return false;
    for (int i = 0; i < 3; ++i) rgb[i] = int(sum[i] / n);
    return true;
}

bool toNumber(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // The whole text must be used up, so "12x" is refused. An empty one needs its own test,
    // because strtof then stops at the terminator as if all had been read. out is written even
    // when the answer is false.
    return !s.empty() && end && *end == '\0';
}

// Within the JPEG's loss, the same colour.
constexpr int kSameTolerance = 24;

// Boxes are compared to a tenth of a point: a box laid exactly on the canvas's edge is on it.
constexpr float kBoxSlack = 0.1f;

std::string boxText(const eng::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)-(%.1f, %.1f)", r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY());
    return buf;
}

bool toTag(const std::string& s, int& out) {
    char* end = nullptr;
    // strtol clamps a number too large for a long to the type's limit, so where long has 64 bits
    // the range test below refuses it too. Negative tags are accepted.
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || !end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
}

// The slack shrinks the overlap here, so touching boxes count as apart. If a ends at x = 100, a b
// starting at 99.95 is clear of it (the limit is 99.9), while one starting at 99.8 overlaps it if
// the y ranges do too.
bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() - kBoxSlack && b.getMinX() < a.getMaxX() - kBoxSlack &&
           a.getMinY() < b.getMaxY() - kBoxSlack && b.getMinY() < a.getMaxY() - kBoxSlack;
}

// The visible nodes with the tag, or why there are none.
std::string visibleNodes(const std::string& arg, std::vector<eng::Node*>& out) {
    int tag = 0;
    if (!toTag(arg, tag)) return "expects tags, not \"" + arg + "\"";
    // Hidden nodes are skipped here, whereas expectOnCanvas fails on the first one it meets.
    for (eng::Node* n : eng::backend::findAllInRunningScene(tag))
        if (eng::backend::isShown(n)) out.push_back(n);
    if (out.empty()) return "no visible node with tag " + arg;
    return "";
}

} // namespace

std::string expectOnCanvas(const std::vector<std::string>& tags) {
    if (tags.empty()) return "expect-on-canvas: expects one or more tags";
    const eng::Rect canvas(G::canvasOrigin, G::canvasSize);
    for (const std::string& arg : tags) {
        int tag = 0;
        if (!toTag(arg, tag)) return "expect-on-canvas: expects tags, not \"" + arg + "\"";
        const std::vector<eng::Node*> nodes = eng::backend::findAllInRunningScene(tag);
        if (nodes.empty()) return "expect-on-canvas: no node with tag " + arg + " in the running scene";
        for (eng::Node* n : nodes) {
            if (!eng::backend::isShown(n)) return "expect-on-canvas: node " + arg + " is not visible";
            const eng::Rect b = n->getWorldBoundingBox();
            // Here the slack widens the canvas: with its right edge at 480, a box reaching 480.05
            // passes and one reaching 480.2 fails.
            if (b.getMinX() < canvas.getMinX() - kBoxSlack || b.getMinY() < canvas.getMinY() - kBoxSlack ||
                b.getMaxX() > canvas.getMaxX() + kBoxSlack || b.getMaxY() > canvas.getMaxY() + kBoxSlack)
                return "expect-on-canvas: node " + arg + " at " + boxText(b) + " leaves the canvas " +
                       boxText(canvas);
        }
    }
    return "";
}

std::string expectApart(const std::vector<std::string>& tags) {
    if (tags.size() != 2) return "expect-apart: expects two tags";
    std::vector<eng::Node*> a, b;
    std::string why = visibleNodes(tags[0], a);
    if (why.empty()) why = visibleNodes(tags[1], b);
    if (!why.empty()) return "expect-apart: " + why;
    for (eng::Node* x : a)
        for (eng::Node* y : b) {
            // A node would overlap itself, so the same tag given twice fails.
            if (x == y) return "expect-apart: nodes " + tags[0] + " and " + tags[1] + " are the same node";
            const eng::Rect bx = x->getWorldBoundingBox(), by = y->getWorldBoundingBox();
            if (overlap(bx, by))
                return "expect-apart: node " + tags[0] + " at " + boxText(bx) + " overlaps node " + tags[1] +
                       " at " + boxText(by);
        }
    return "";
}

void registerCommands() {
    using eng::backend::ScriptDriver;
    ScriptDriver::addCommand("expect-on-canvas", expectOnCanvas,
                             "expect-on-canvas TAG...: every node with each tag shows and lies wholly on the canvas");
    ScriptDriver::addCommand("expect-apart", expectApart,
                             "expect-apart TAG TAG: no visible node of the one tag overlaps one of the other");
    ScriptDriver::setAlertAnswerer([](bool yes) { return alerts::answerTop(yes); });
    ScriptDriver::addCommand("ad", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1) return "ad: expects close, ok, cancel or banner";
        // The cast gives null when the manager in use is not the simulated one, and the command
        // then reports that instead of acting.
        auto* net = dynamic_cast<ads::SimulatedAdNetwork*>(&ads::AdsPopupManager::sharedManager());
        if (!net) return "ad: no simulated ad network (run with --target main or android)";
        const std::string& a = args[0];
        if (a == "banner") return net->tapBanner() ? "" : "ad: no banner on screen";
        if (a != "close" && a != "ok" && a != "cancel") return "ad: expects close, ok, cancel or banner";
        // "close" and "ok" both pass true; only "cancel" passes false.
        return net->close(a != "cancel") ? "" : "ad: no full-screen advertisement on screen";
    }, "ad close|ok|cancel|banner: the player's part on the simulated ad network");
    // "expect-photos N": this run has saved N photos into the album.
    ScriptDriver::addCommand("expect-photos", [](const std::vector<std::string>& args) -> std::string {
        float n = 0;
        if (args.size() != 1 || !toNumber(args[0], n) || n < 0) return "expect-photos: expects a count";
        size_t saved = 0;
        // Photos are matched by path, not by comparing totals: with A and B noted at the start and
        // B and C there now, one photo was saved although the total is unchanged. A save still
        // copying in the background is not counted yet.
        const std::vector<fs::path>& before = photosBeforeTheRun();
        for (const fs::path& p : albumPhotos())
            saved += std::find(before.begin(), before.end(), p) == before.end();
        if (saved != size_t(n))
            return "expect-photos failed: this run saved " + std::to_string(saved) + " photos into " +
                   Utils::photosAlbumFolder();
        return "";
    }, "expect-photos N: this run has saved N photos into the album");
    // "photo-shot FILE.png": the album's newest photo written as a PNG, to be looked at.
    ScriptDriver::addCommand("photo-shot", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1) return "photo-shot: expects the name of a PNG file";
        const std::vector<fs::path> photos = albumPhotos();
        if (photos.empty()) return "photo-shot failed: no photo in " + Utils::photosAlbumFolder();
        eng::imageio::Image photo;
        if (!eng::imageio::readJpeg(photos.back().string(), photo))
            return "photo-shot failed: cannot read " + photos.back().string();
        // Pixels are 32-bit values, so a row takes width * 4 bytes.
        if (!eng::imageio::writePng(args[0], photo.pixels.data(), photo.width, photo.height, photo.width * 4))
            return "photo-shot failed: cannot write " + args[0];
        return "";
    }, "photo-shot FILE.png: the album's newest photo written as a PNG, to look at");
    // "expect-photo SHOT.png X Y same|differs ...": at each design point the album's newest photo
    // shows the same colour as the screenshot file, or another one (a button on screen that the
    // photo must not hold).
    ScriptDriver::addCommand("expect-photo", [](const std::vector<std::string>& args) -> std::string {
        // One file name plus whole groups of three: 4 or 7 arguments pass, 5 do not. This also
        // keeps args[i + 2] in range in the loop below.
        if (args.size() < 4 || (args.size() - 1) % 3 != 0)
            return "expect-photo: expects a screenshot file and points X Y same|differs";
        const std::vector<fs::path> photos = albumPhotos();
        if (photos.empty()) return "expect-photo failed: no photo in " + Utils::photosAlbumFolder();
        eng::imageio::Image photo, shot;
        if (!eng::imageio::readJpeg(photos.back().string(), photo))
            return "expect-photo failed: cannot read " + photos.back().string();
        if (!readPngFile(args[0], shot)) return "expect-photo failed: cannot read " + args[0];
        for (size_t i = 1; i < args.size(); i += 3) {
            float x = 0, y = 0;
            const std::string& how = args[i + 2];
            if (!toNumber(args[i], x) || !toNumber(args[i + 1], y) || (how != "same" && how != "differs"))
                return "expect-photo: expects X Y same|differs, not " + args[i] + " " + args[i + 1] + " " + how;
            int a[3], b[3];
            // Each picture is scaled by its own width, so the photo and the screenshot may differ
            // in size as long as both show the whole visible area.
            if (!colourAt(photo, {x, y}, a) || !colourAt(shot, {x, y}, b))
                return "expect-photo failed: (" + args[i] + ", " + args[i + 1] + ") lies outside the pictures";
            int diff = 0;
            // The largest channel difference decides, not the sum: (200, 100, 50) against (210,
            // 130, 50) gives 30, which is above 24 and so "differs".
            for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(a[c] - b[c]));
            const bool same = diff <= kSameTolerance;
            if (same != (how == "same"))
                return "expect-photo failed: at (" + args[i] + ", " + args[i + 1] + ") the photo " +
                       (same ? "matches" : "differs from") + " " + args[0] + " (largest channel difference " +
                       std::to_string(diff) + ")";
        }
        return "";
    }, "expect-photo SHOT.png X Y same|differs ...: the newest photo against a screenshot, point by point");
}

// Calling it again replaces the list. The album's base folder must be settled first: paths are
// compared whole, so after a later change of folder every photo found there would count as new.
void noteAlbumAtStart() { photosBeforeTheRun() = albumPhotos(); }

} // namespace native_script
