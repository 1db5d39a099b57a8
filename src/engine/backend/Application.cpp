#include "engine/backend/Application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <limits>
#include <thread>

#include "engine/BackgroundWork.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/render/Renderer.h"

namespace eng::backend {

namespace {
volatile std::sig_atomic_t g_signalled = 0;
void onSignal(int) { g_signalled = 1; }
double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

void HeadlessBackend::drawableSize(int& w, int& h) {
    Size f = Director::getInstance().getFrameSize();
    w = int(f.width + 0.5f);
    h = int(f.height + 0.5f);
}

void Application::installSignalHandlers() {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

Application::Application(std::unique_ptr<Backend> backend, bool realTime)
    : backend_(std::move(backend)), realTime_(realTime) {}

Application::~Application() = default;

bool Application::quitRequested() const {
    return quit_ || g_signalled || Director::getInstance().hasEnded();
}

void Application::touch(TouchPhase phase, Vec2 p) { Director::getInstance().dispatchTouch(phase, p); }

void Application::key(KeyCode k) { Director::getInstance().dispatchKey(k); }

void Application::enterBackground() {
    if (background_) return;
    background_ = true;
    log("[engine] application entered the background");
    if (onEnterBackground) onEnterBackground();
}

void Application::enterForeground() {
    if (!background_) return;
    background_ = false;
    log("[engine] application entered the foreground");
    invalid_ = true;
    if (onEnterForeground) onEnterForeground();
}

void Application::draw(Texture& target, FrameDamage* damage) {
    auto& d = Director::getInstance();
    Renderer r(target);
    r.placeOnWholePixels(true);
    r.trackDamage(damage);
    Renderer::Batch batch(r);
    r.clear(Color4B{0, 0, 0, 255}); // the letterbox bars
    d.drawScene(r, d.designToTarget(target.getPixelsWide(), target.getPixelsHigh()));
}

void Application::compose() {
    composeFrame();
    prepareStep();
}

void Application::prepareStep() {
    auto& d = Director::getInstance();
    if (!frame_) return;
    const bool scene = d.isPreparing();
    if (!scene) {
        // Not in the first frame either, which has the window to show.
        if (ahead_.empty() || timedFrames_ == 0) return;
        // Only while the first scene runs: a screen shown before it is done does the rest itself.
        if (d.getSceneChangeCount() != aheadScenes_) {
            ahead_.clear();
            return;
        }
        if (d.screenLevel() < 1) return; // a fade's frames belong to what comes next
        // Its pictures decoded first (a frame of it, like a loading screen's), then rasterised.
        if (auto& cache = TextureCache::getInstance(); cache.hasPending()) {
            cache.decodePending(kPreparePixelsPerFrame);
            return;
        }
    }
    // Placed as the window's frames place it, so its first frame finds the rasterisations.
    Renderer r(*frame_);
    r.placeOnWholePixels(true);
    r.prepareOnly(scene ? kPrepareScenePixelsPerFrame : kPreparePixelsPerFrame);
    const AffineTransform toTarget = d.designToTarget(frame_->getPixelsWide(), frame_->getPixelsHigh());
    if (scene) {
        d.drawPreparing(r, toTarget);
        return;
    }
    DrawState root;
    root.toTarget = toTarget;
    ahead_.front()->visit(r, root);
    if (r.prepareComplete()) ahead_.erase(ahead_.begin());
}

void Application::prepareFirstFrame() {
    auto& d = Director::getInstance();
    aheadScenes_ = d.getSceneChangeCount();
    int w = 0, h = 0;
    backend_->drawableSize(w, h);
    if (!d.getRunningScene() || composed_ > 0 || w <= 0 || h <= 0) return;
    // The frame the first composition draws into (it is drawn whole: the damage has seen none).
    if (Ref<Texture> window = backend_->windowFrame(w, h)) {
        frame_ = window;
        frameIsWindow_ = true;
    } else {
        frame_ = Texture::create(w, h);
        frameIsWindow_ = false;
        if (!frame_) return;
    }
    d.prepareScene(Ref<Scene>(d.getRunningScene()));
    Renderer r(*frame_);
    r.placeOnWholePixels(true);
    r.prepareOnly(std::numeric_limits<long long>::max());
    d.drawPreparing(r, d.designToTarget(w, h));
}

void Application::composeFrame() {
    int w = 0, h = 0;
    backend_->drawableSize(w, h);
    if (w <= 0 || h <= 0) return; // minimised: nothing to draw into
    bool fresh = false; // frame_ does not hold the last picture shown
    if (Ref<Texture> window = backend_->windowFrame(w, h)) {
        // Composed straight into the window's pixels: nothing to copy when presenting.
        if (window != frame_) {
            frame_ = window;
            fresh = true;
            damage_.invalidate();
        }
        frameIsWindow_ = true;
    } else if (!frame_ || frameIsWindow_ || frame_->getPixelsWide() != w || frame_->getPixelsHigh() != h) {
        frameIsWindow_ = false;
        frame_ = Texture::create(w, h);
        fresh = true;
        if (!frame_) {
            log("[engine] cannot allocate a %dx%d frame", w, h);
            return;
        }
        damage_.invalidate();
    }
    auto& d = Director::getInstance();
    const float level = d.screenLevel();
    if (level < 1) {
        // The screen fades as it stood: the frame it showed, darkened, instead of the scene
        // (drawn afresh when the window has no such frame: a new size, lost pixels, a new scene).
        if (!fadeFrom_ || fadeFrom_->getPixelsWide() != w || fadeFrom_->getPixelsHigh() != h) {
            fadeFrom_ = Texture::create(w, h);
            if (!fadeFrom_) return;
            if (fresh || invalid_ || composed_ == 0 || d.getSceneChangeCount() != sceneChanges_) draw(*fadeFrom_, nullptr);
            else std::copy(frame_->data(), frame_->data() + size_t(w) * size_t(h), fadeFrom_->data());
            sceneChanges_ = d.getSceneChangeCount();
        }
        darken(*fadeFrom_, level, *frame_);
        damage_.invalidate(); // the frame no longer shows the drawing the damage saw
        ++composed_;
        whole_ += 1;
        recomposedPixels_ += uint64_t(w) * uint64_t(h);
        framePixels_ += uint64_t(w) * uint64_t(h);
        ++presented_;
        invalid_ = false;
        backend_->present(*frame_, {FrameDamage::Box{0, 0, w, h}});
        return;
    }
    fadeFrom_ = nullptr;
    // A lost or exposed window and a new scene are recomposed whole; otherwise only where the
    // drawing differs from the last frame.
    if (invalid_ || d.getSceneChangeCount() != sceneChanges_) damage_.invalidate();
    sceneChanges_ = d.getSceneChangeCount();
    draw(*frame_, &damage_);
    ++composed_;
    invalid_ = false;
    recomposedPixels_ += damage_.area();
    whole_ += damage_.wasFull();
    framePixels_ += uint64_t(w) * uint64_t(h);
    if (damage_.rects().empty()) return; // the window already shows this picture
    ++presented_;
    // A few larger uploads cost less than many small ones (a cloud of particles is hundreds of
    // rectangles); the pixels between them are unchanged, so showing them again is harmless.
    backend_->present(*frame_, damage_.coarse(kPresentRects));
}

bool Application::runFrame(const std::function<void()>& input) {
    if (quitRequested()) return false;
    // At simulated time frames follow each other at once: work off the frame thread (a photo
    // being written) is given, between frames, the time a frame of the real game would leave
    // it, so a scripted run is the same every time. It is not the frame's own time.
    if (!realTime_) background::waitIdle();
    else waitForTurn();
    const double start = wallSeconds();
    backend_->pollEvents(*this);
    if (input) input();
    if (quitRequested()) return false;
    if (onFrame) onFrame();
    auto& d = Director::getInstance();
    d.step(kFrameTime);
    // Idle frames (nothing changed) are not recomposed; the window keeps the last one.
    if (d.needsRedraw() || invalid_ || Renderer::wantsFrame()) compose();
    else if (!ahead_.empty()) prepareStep(); // an idle frame goes on with it too
    const double ms = (wallSeconds() - start) * 1e3;
    worstFrameMs_ = std::max(worstFrameMs_, ms);
    ++frameHistogram_[std::min(frameHistogram_.size() - 1, size_t(std::max(0.0, ms * 10)))];
    if (slowest_.size() < kSlowFramesKept || ms > slowest_.back().ms) {
        auto at = std::upper_bound(slowest_.begin(), slowest_.end(), ms,
                                   [](double t, const SlowFrame& f) { return t > f.ms; });
        slowest_.insert(at, SlowFrame{ms, timedFrames_, timedFrames_ - noteFrom_, frameNote_});
        if (slowest_.size() > kSlowFramesKept) slowest_.pop_back();
    }
    ++timedFrames_;
    if (realTime_) {
        double now = wallSeconds();
        if (nextDeadline_ == 0 || now - nextDeadline_ > 0.25) nextDeadline_ = now; // after a stall, no burst
        nextDeadline_ += kFrameTime;
    }
    return !quitRequested();
}

void Application::waitForTurn() {
    // The wait comes before the frame it paces, so a run's last frame ends the run at once.
    if (nextDeadline_ == 0) return;
    const double left = std::max(0.0, nextDeadline_ - wallSeconds());
    if (pacingWait) pacingWait(left);
    else if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

bool Application::runFrames(unsigned long n) {
    for (unsigned long i = 0; i < n; ++i)
        if (!runFrame()) return i + 1 == n; // stopping on the last frame still completes the run
    return true;
}

void Application::runUntilQuit() {
    while (runFrame()) {
    }
}

double Application::frameMsPercentile(double p) const {
    if (timedFrames_ == 0) return 0;
    const double wanted = std::clamp(p, 0.0, 1.0) * double(timedFrames_);
    uint64_t seen = 0;
    for (size_t i = 0; i < frameHistogram_.size(); ++i) {
        seen += frameHistogram_[i];
        if (double(seen) >= wanted && seen > 0) return std::min(double(i + 1) / 10, worstFrameMs_);
    }
    return worstFrameMs_;
}

unsigned long Application::framesAtLeast(double ms) const {
    unsigned long n = 0;
    for (size_t i = size_t(std::max(0.0, ms * 10)); i < frameHistogram_.size(); ++i) n += frameHistogram_[i];
    return n;
}

void Application::darken(const Texture& from, float level, Texture& to) {
    // As the picture drawn with that opacity over the black clear: every channel but alpha.
    const uint32_t o = uint32_t(std::lround(std::clamp(level, 0.f, 1.f) * 255));
    const size_t n = size_t(std::min(from.getPixelsWide(), to.getPixelsWide())) *
                     size_t(std::min(from.getPixelsHigh(), to.getPixelsHigh()));
    const uint32_t* src = from.data();
    uint32_t* dst = to.data();
    auto scale = [o](uint32_t c) { return (c * o + 128 + ((c * o + 128) >> 8)) >> 8; };
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = src[i];
        dst[i] = (p & 0xff000000u) | scale((p >> 16) & 0xff) << 16 | scale((p >> 8) & 0xff) << 8 | scale(p & 0xff);
    }
}

Ref<Texture> Application::renderImage(int width, int height) {
    auto img = Texture::create(width, height);
    if (!img) return nullptr;
    draw(*img, nullptr);
    if (const float level = Director::getInstance().screenLevel(); level < 1) darken(*img, level, *img);
    // That draw did not reach the window: it still needs the current frame.
    Director::getInstance().setNeedsRedraw();
    return img;
}

} // namespace eng::backend
