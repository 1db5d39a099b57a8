/*
 * Holds services shared by the scenes: sound volumes, preloading, photo files, the More Games
 * request and small geometry and text helpers. A photo is made in two stages: renderImageFile
 * draws the node into an off-screen target during the call, then saveImageFile hands that target
 * to background work and reports through a callback. removeLeftoverPhotoFiles clears away what an
 * interrupted save left behind.
 */
#include "app/common.h"

#include <cmath>
#include <ctime>
#include <filesystem>

#include "engine/BackgroundWork.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/RenderTexture.h"
#include "engine/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "native/Utils.h"

namespace G {

float defaultMusicVolume = 0.6f;
float defaultEffectsVolume = 1.0f;
bool isSoundMute = false;

void loadCommonServices() {
    computeDeviceProfile();
    createMoreGamesData();
}

void logNodeGeometry(const eng::Node* node, const std::string& title) {
    if (!node) {
        log("------%s------ (no node)", title.c_str());
        return;
    }
    log("------%s------", title.c_str());
    log("contentSize: %.2f, %.2f", node->getContentSize().width, node->getContentSize().height);
    log("anchor point: %.2f, %.2f", node->getAnchorPoint().x, node->getAnchorPoint().y);
    log("position: %.2f, %.2f", node->getPosition().x, node->getPosition().y);
}

// Muting sets both volumes to 0 and stops nothing. Unmuting goes back to the default volumes, not
// to whatever was set before the mute. isSoundMute only records the state, so changing it directly
// has no effect on the audio.
void soundMute(bool mute) {
    auto& audio = eng::AudioEngine::getInstance();
    audio.setBackgroundMusicVolume(mute ? 0.f : defaultMusicVolume);
    audio.setEffectsVolume(mute ? 0.f : defaultEffectsVolume);
    isSoundMute = mute;
}

// A null list is skipped. Images are counted when they load, sounds and musics when they are
// requested: three images with one missing and two sounds give 2 and 2, even if a sound file is
// absent.
PreloadCounts loadResources(const std::vector<std::string>* images, const std::vector<std::string>* sounds,
                            const std::vector<std::string>* musics) {
    // Standard C defines std::clock as processor time, so time spent waiting for the disk may not
    // show in the logged figure.
    const std::clock_t start = std::clock();
    PreloadCounts c;
    if (images)
        for (auto& img : *images)
            if (eng::TextureCache::getInstance().addImage(img)) ++c.images;
    auto& audio = eng::AudioEngine::getInstance();
    if (sounds) {
        for (auto& s : *sounds) audio.preloadEffect(s);
        c.sounds = int(sounds->size());
    }
    if (musics) {
        for (auto& m : *musics) audio.preloadBackgroundMusic(m);
        c.musics = int(musics->size());
    }
    log("loaded %d images, %d sounds and %d musics in %.2f seconds", c.images, c.sounds, c.musics,
        double(std::clock() - start) / CLOCKS_PER_SEC);
    return c;
}

PreloadCounts loadResources(const PreloadList& l) { return loadResources(&l.images, &l.sounds, &l.musics); }

// The node is borrowed: its scale and position are changed for the drawing and put back before
// returning. The failure exits come before the first change, so they leave it untouched.
eng::Ref<eng::RenderTexture> renderImageFile(eng::Node* node) {
    if (!node) return nullptr;
    // Rounded, not cut off: a frame width of 639.6 gives a target 640 pixels wide.
    const int w = int(std::lround(frameSize.width)), h = int(std::lround(frameSize.height));
    auto target = eng::RenderTexture::create(w, h);
    if (!target) {
        log("saveImageFile: cannot make a %dx%d target", w, h);
        return nullptr;
    }
    // The two scales are kept apart because the one-argument setScale below overwrites both; a
    // mirrored node with scales -1 and 1 would otherwise come back unmirrored.
    const float sx = node->getScaleX(), sy = node->getScaleY();
    const eng::Vec2 pos = node->getPosition();
    // Undoes the canvas scaling, so a factor of 2 draws the node at 0.5. A factor of 0 or less
    // falls back to 1, which avoids dividing by zero.
    node->setScale(canvasScaleFactor > 0 ? 1 / canvasScaleFactor : 1);
    node->setPosition(frameSize.width / 2, frameSize.height / 2);
    target->beginWithClear(0, 0, 0, 1);
    target->visitInto(node);
    target->end();
    node->setScale(sx, sy);
    node->setPosition(pos);
    return target;
}

void saveImageFile(eng::Ref<eng::RenderTexture> rendered, const std::string& fileName,
                   std::function<void(std::optional<std::string>)> done) {
    if (!rendered) {
        // A failed rendering is reported through the background service too, not by calling done
        // from inside this function.
        eng::background::run(nullptr, [done = std::move(done)] {
            if (done) done(std::nullopt);
        });
        return;
    }
    // The target is handed over: the worker reads its pixels where they are.
    std::string path = eng::FileUtils::getInstance().getWritablePath() + fileName;
    // The callback owns the name, the path and done, because the save may finish after this
    // function has returned. The path is reported only on success; a failure gives nullopt.
    eng::RenderTexture::saveInBackground(std::move(rendered), fileName, 90,
                                         [fileName, path, done = std::move(done)](bool ok) {
                                             if (!ok) log("saveImageFile: cannot save %s", fileName.c_str());
                                             if (done) done(ok ? std::optional(path) : std::nullopt);
                                         });
}

// The drawing is finished when this returns, so the node may change or go away afterwards; only
// the saving is left to the background.
void saveImageFile(eng::Node* node, const std::string& fileName, std::function<void(std::optional<std::string>)> done) {
    saveImageFile(renderImageFile(node), fileName, std::move(done));
}

// Belongs before the first save of a run, since a save under way with the same temporary name
// would lose its file. Errors go into ec, so a file that is absent or cannot be removed counts as
// 0. One temporary file and two album copies give 3.
int removeLeftoverPhotoFiles() {
    const std::string tmp = eng::imageio::tempNameFor(eng::FileUtils::getInstance().getWritablePath() + kPhotoFileName);
    std::error_code ec;
    int removed = std::filesystem::is_regular_file(tmp, ec) && std::filesystem::remove(tmp, ec) ? 1 : 0;
    if (removed) log("removed the unfinished photo file %s left by an earlier run", tmp.c_str());
    return removed + Utils::removeLeftoverAlbumCopies();
}

// Takes the position as the node's centre, without consulting its anchor point or scale: position
// (100, 50) and size 40x20 give a rectangle starting at (80, 40). A null node gives a default
// rectangle.
eng::Rect nodeRect(const eng::Node* node) {
    if (!node) return {};
    eng::Size s = node->getContentSize();
    eng::Vec2 p = node->getPosition();
    return eng::Rect(p.x - s.width / 2, p.y - s.height / 2, s.width, s.height);
}

namespace {
MoreGamesDataMaker& makerSlot() {
    static MoreGamesDataMaker m; // filled from a static initialiser of the cross-promotion module
    return m;
}
} // namespace

// Must be set before createMoreGamesData runs, which reads the slot once and does not try again
// later.
void setMoreGamesDataMaker(MoreGamesDataMaker maker) { makerSlot() = std::move(maker); }
const MoreGamesDataMaker& moreGamesDataMaker() { return makerSlot(); }

void createMoreGamesData() {
    // Without a list address there is nothing to ask for: the data gets none and never fetches.
    const std::string base = Utils::moreGamesURL();
    // The suffix continues an existing query, so the base address is expected to contain its "?"
    // already.
    const std::string address = base.empty() ? "" : base + "&format=json";
    if (!moreGamesDataMaker()) {
        log("More Games data: no cross-promotion module; %s is not fetched", address.c_str());
        return;
    }
    moreGamesDataMaker()(address);
}

} // namespace G

// The number is floored and printed without decimals: "face" with 3.7 gives "face3.png". Flooring
// goes downwards for negatives as well, so -0.5 gives -1, where a plain cast would give 0.
std::string modelImg(const std::string& prefix, double number) {
    return prefix + std::to_string(static_cast<long long>(std::floor(number))) + ".png";
}

// Empty pieces are kept, and the result holds at least one: "a,,b" gives "a", "" and "b", "a,"
// gives "a" and "", and an empty text gives one empty piece.
std::vector<std::string> string_split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == separator) {
            pieces.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    pieces.push_back(text.substr(begin));
    return pieces;
}
