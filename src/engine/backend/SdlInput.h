#pragma once
// Turns SDL events into the game's input: mouse button 1 and fingers become one single-touch
// stream in design coordinates (letterboxed, bottom-left origin); the mouse events SDL makes up
// from touches are dropped so a tap counts once; Escape / AC Back, Menu and Return become keys;
// minimising or hiding the window sends the application to the background (losing the focus
// does not: the game stays on screen), but only once a frame of it has been presented: making
// the window shows, hides and shows it again (a renderer may recreate it), which is no trip to
// the background. Kept apart from the
// window so that it runs on hand-made events.
#include "engine/backend/Backend.h"

union SDL_Event;

namespace eng::backend {

class SdlInput {
  public:
    // Window size in screen coordinates (mouse events) and drawable size in pixels (frames).
    struct Metrics {
        int windowW = 0, windowH = 0, drawableW = 0, drawableH = 0;
    };
    // What the window itself must do after an event.
    enum class Request { None, ToggleFullscreen, RecreateTexture };

    Request handle(const SDL_Event& e, const Metrics& m, InputSink& sink);

    bool isMinimised() const { return minimised_; }
    // The window has put a frame on screen: from now on hiding or minimising it is background.
    void framePresented() { onScreen_ = true; }
    bool isTouching() const { return source_ != Source::None; }

    // Window coordinates -> design coordinates through the letterbox; false outside the frame
    // (out is still the mapped point).
    static bool windowToDesign(float px, float py, const Metrics& m, Vec2& out);

  private:
    void pointer(TouchPhase phase, float winX, float winY, const Metrics& m, InputSink& sink);
    void cancelTouch(InputSink& sink);
    // The one pointer of the touch stream: none, the mouse, or a finger (SDL finger id).
    enum class Source { None, Mouse, Finger } source_ = Source::None;
    long long finger_ = 0;
    Vec2 last_; // design point of the pointer's last event
    bool minimised_ = false, hidden_ = false, onScreen_ = false;
};

} // namespace eng::backend
