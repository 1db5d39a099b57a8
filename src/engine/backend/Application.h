#pragma once
// The frame loop: input, one fixed step of time, composition when something changed, present.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/backend/Backend.h"
#include "engine/render/Renderer.h"

namespace eng::backend {

class Application : public InputSink {
  public:
    static constexpr float kFrameTime = 1.f / 60;
    // At most this many rectangles are handed to the backend per present.
    static constexpr size_t kPresentRects = 32;
    // Rasterisations built per frame for nodes prepared ahead (prepareAhead), among a running
    // scene's frames: a few milliseconds, counted in pixels so that a scripted run goes the same
    // on any machine.
    static constexpr long long kPreparePixelsPerFrame = 1 << 19;
    // The same for a scene about to be shown (Director::prepareScene), whose frames only darken
    // the last one (about 2.5 ms on a tablet): twice as many, about 4 ms, so that a scene as large
    // as makeup (about 10 million pixels on a tablet) is built within the fade's frames the
    // decoding leaves.
    static constexpr long long kPrepareScenePixelsPerFrame = 1 << 20;

    // realTime: frames are paced to the wall clock (a window played by a person); otherwise
    // they run as fast as possible with the same fixed dt.
    Application(std::unique_ptr<Backend> backend, bool realTime);
    ~Application() override;

    // The application's lifecycle hooks (window minimised or hidden, and back).
    std::function<void()> onEnterBackground, onEnterForeground;
    // Called every frame before the Director's step, paused or not: the platform's own work
    // (network, native answers) goes on while the game is paused.
    std::function<void()> onFrame;

    // One frame. False once the run should stop (window closed, Director ended, signal). At
    // real time it first waits for its turn (a frame time after the one before it). input, when
    // given, is the frame's input from outside the backend (a script's touch): it is delivered
    // where the backend's events are, inside the frame and its time.
    bool runFrame(const std::function<void()>& input = nullptr);
    // That wait, given the seconds left (0 when the frame is late); empty: the thread sleeps.
    std::function<void(double)> pacingWait;
    // Runs n frames (or until stopped); false when stopped early.
    bool runFrames(unsigned long n);
    void runUntilQuit();
    void requestQuit() { quit_ = true; }
    bool quitRequested() const;
    // Ends the run with a failure status (e.g. the start hook cannot build its first scene);
    // the program exits with it whatever the run mode.
    void exitWith(int status) {
        status_ = status;
        quit_ = true;
    }
    int exitStatus() const { return status_; }

    // The running scene composed at the given pixel size (screenshots: the frame size).
    Ref<Texture> renderImage(int width, int height);

    Backend& getBackend() { return *backend_; }
    bool isRealTime() const { return realTime_; }
    bool isInBackground() const { return background_; }
    // Frames whose scene was drawn (idle ones are not); of these, the ones that changed pixels
    // were presented.
    unsigned long composedFrames() const { return composed_; }
    unsigned long presentedFrames() const { return presented_; }
    // Of these, the ones recomposed whole (first frame, new scene, resized or exposed window).
    unsigned long wholeFrames() const { return whole_; }
    // Share of the pixels of the composed frames that were recomposed (0..1).
    double recomposedShare() const { return framePixels_ > 0 ? double(recomposedPixels_) / double(framePixels_) : 0; }
    // Wall time of the frames run so far (input, step, composition and present; not the pacing
    // sleep), in milliseconds: the longest, and the one that p of them (0..1) do not exceed,
    // to a tenth of a millisecond.
    double worstFrameMs() const { return worstFrameMs_; }
    double frameMsPercentile(double p) const;
    // Frames that took at least this long (to the clock's 0.1 ms).
    unsigned long framesAtLeast(double ms) const;
    unsigned long timedFrames() const { return timedFrames_; }
    // What the frames run from now on are doing, for naming the slowest (a script's line).
    void setFrameNote(std::string note) {
        frameNote_ = std::move(note);
        noteFrom_ = timedFrames_;
    }
    // The slowest frames so far, slowest first: their time, their number (from 0, among the
    // timed frames), and the note they ran under with the frame's place in it (from 0).
    struct SlowFrame {
        double ms = 0;
        unsigned long frame = 0, ofNote = 0;
        std::string note;
    };
    static constexpr size_t kSlowFramesKept = 8;
    const std::vector<SlowFrame>& slowestFrames() const { return slowest_; }
    // What the last composed frame recomposed and presented.
    const FrameDamage& lastDamage() const { return damage_; }
    const Texture* lastFrame() const { return frame_.get(); }

    // InputSink
    void touch(TouchPhase phase, Vec2 designPoint) override;
    void key(KeyCode key) override;
    void enterBackground() override;
    void enterForeground() override;
    void quit() override { quit_ = true; }
    void invalidate() override { invalid_ = true; }

    // SIGINT / SIGTERM end the loop cleanly (the log file is flushed, the Director torn down).
    static void installSignalHandlers();

    // Builds every rasterisation the running scene's first frame needs, before that frame: the
    // start-up's work, like decoding the scene's pictures, rather than the first frame's.
    void prepareFirstFrame();
    // A node drawn over the whole frame as a scene though it is not shown (a screen shown later
    // whose pictures are kept, Texture::isKept, so its rasterisations outlive it for that
    // screen's later nodes), made with decoding deferred so that start-up costs nothing for it.
    // After the first frame, frames with no scene being prepared (Director::isPreparing)
    // decode the texture cache's pending pictures, then build the node's rasterisations, a
    // budget of kPreparePixelsPerFrame each, and let it go when done; also when the first
    // scene is replaced before that (the screen then does the rest itself).
    void prepareAhead(Ref<Node> n) { ahead_.push_back(std::move(n)); }

  private:
    // The frame, then a step of preparing the scene about to be shown.
    void compose();
    // That step: the scene the Director prepares, else a node prepared ahead.
    void prepareStep();
    void composeFrame();
    void waitForTurn();
    // The running scene into the target, letterboxed; only where it changed when damage is given.
    static void draw(Texture& target, FrameDamage* damage);
    // to = from with every colour channel scaled by level (a screen fading to black).
    static void darken(const Texture& from, float level, Texture& to);
    std::unique_ptr<Backend> backend_;
    bool realTime_;
    bool quit_ = false, invalid_ = true, background_ = false;
    int status_ = 0;
    Ref<Texture> frame_;
    std::vector<Ref<Node>> ahead_; // prepareAhead's, until prepared or the first scene leaves
    unsigned long aheadScenes_ = 0; // the Director's scene changes when the first frame was prepared
    bool frameIsWindow_ = false; // frame_ is the backend's window pixels
    Ref<Texture> fadeFrom_; // the frame a running screen fade started from
    FrameDamage damage_;
    unsigned long sceneChanges_ = 0;
    unsigned long composed_ = 0, presented_ = 0, whole_ = 0;
    uint64_t recomposedPixels_ = 0, framePixels_ = 0;
    double nextDeadline_ = 0; // steady-clock seconds; pacing only, never game time
    // Frame times in tenths of a millisecond (the last bucket holds everything longer).
    std::vector<uint32_t> frameHistogram_ = std::vector<uint32_t>(20000, 0);
    double worstFrameMs_ = 0;
    unsigned long timedFrames_ = 0;
    std::string frameNote_;
    unsigned long noteFrom_ = 0;
    std::vector<SlowFrame> slowest_; // sorted, at most kSlowFramesKept
};

} // namespace eng::backend
