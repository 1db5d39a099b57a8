#pragma once
// Where frames go and where input comes from: a window (SDL) or memory (headless).
#include <functional>

#include <vector>

#include "engine/Input.h"
#include "engine/Texture.h"
#include "engine/render/Renderer.h"

namespace eng::backend {

// What a backend reports while polling; the Application routes it into the Director.
class InputSink {
  public:
    virtual ~InputSink() = default;
    // Window pixels already mapped into design coordinates.
    virtual void touch(TouchPhase phase, Vec2 designPoint) = 0;
    virtual void key(KeyCode key) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    virtual void quit() = 0;
    // The window's content was lost or resized: the next frame must be composed.
    virtual void invalidate() = 0;
};

class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool isWindow() const = 0;
    virtual void pollEvents(InputSink& sink) = 0;
    // Pixel size frames are composed at.
    virtual void drawableSize(int& w, int& h) = 0;
    // Shows the frame, of which only the boxes changed since the last one presented (the whole
    // frame after a resize or a lost window). Never called for a frame in which nothing changed.
    virtual void present(const Texture& frame, const std::vector<FrameDamage::Box>& changed) = 0;
    // The window's own pixels as a frame of that size to compose into, when their layout is the
    // frame's (present then only shows them); null when frames are composed apart and copied.
    // The same texture while the window keeps its pixels; a new one when they moved.
    virtual Ref<Texture> windowFrame(int, int) { return nullptr; }
};

// Renders into memory at the frame size (no input of its own; scripts and the monkey feed it).
class HeadlessBackend : public Backend {
  public:
    bool isWindow() const override { return false; }
    void pollEvents(InputSink&) override {}
    void drawableSize(int& w, int& h) override;
    void present(const Texture&, const std::vector<FrameDamage::Box>&) override { ++presented_; }
    unsigned long presentedFrames() const { return presented_; }

  private:
    unsigned long presented_ = 0;
};

} // namespace eng::backend
