/*
 * Translates SDL events into calls on an InputSink: one touch stream, a few keys, quitting, redraw
 * requests and background changes. source_ records whether the mouse or a finger owns the current
 * touch; handle sets it before calling pointer, which maps the position through windowToDesign and
 * remembers it in last_ for a later cancel. Work on the window itself is not done here but
 * returned as a Request for the caller.
 */
#include "engine/backend/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Director.h"

namespace eng::backend {

// In a 400x300 window with 800x600 drawable pixels, px = 100 becomes x = 200 before the inverse
// design transform. The result tells whether the point lies in the visible area, edges included;
// out is filled for outside points too, so that pointer can clamp them. Sizes of zero or less
// return false and leave out alone.
bool SdlInput::windowToDesign(float px, float py, const Metrics& m, Vec2& out) {
    if (m.windowW <= 0 || m.windowH <= 0 || m.drawableW <= 0 || m.drawableH <= 0) return false;
    // Window coordinates -> drawable pixels (they differ on high-density screens).
    float x = px * float(m.drawableW) / float(m.windowW), y = py * float(m.drawableH) / float(m.windowH);
    auto& d = Director::getInstance();
    Vec2 p = d.designToTarget(m.drawableW, m.drawableH).inverse().apply({x, y});
    Size vis = d.getVisibleSize();
    Vec2 o = d.getVisibleOrigin();
    out = p;
    return p.x >= o.x && p.x <= o.x + vis.width && p.y >= o.y && p.y <= o.y + vis.height;
}

void SdlInput::pointer(TouchPhase phase, float winX, float winY, const Metrics& m, InputSink& sink) {
    Vec2 p;
    bool inside = windowToDesign(winX, winY, m, p);
    if (phase == TouchPhase::Began && !inside) {
        // Giving up the source also makes handle ignore the moves and the release that follow this
        // press.
        source_ = Source::None; // a press on the letterbox bars is no touch
        return;
    }
    if (!inside) { // a drag that leaves the frame stays on its edge
        auto& d = Director::getInstance();
        Size vis = d.getVisibleSize();
        Vec2 o = d.getVisibleOrigin();
        // With a visible range of 0 to 480, a drag to x = 500 is reported at 480.
        p.x = std::clamp(p.x, o.x, o.x + vis.width);
        p.y = std::clamp(p.y, o.y, o.y + vis.height);
    }
    // Kept because the events that cancel a touch carry no position.
    last_ = p;
    sink.touch(phase, p);
}

void SdlInput::cancelTouch(InputSink& sink) {
    // Makes repeated cancels harmless: minimising and losing the focus may both arrive, but the
    // sink hears of one.
    if (source_ == Source::None) return;
    source_ = Source::None; // the touch cannot finish normally
    sink.touch(TouchPhase::Cancelled, last_);
}

SdlInput::Request SdlInput::handle(const SDL_Event& e, const Metrics& m, InputSink& sink) {
    switch (e.type) {
    case SDL_QUIT: sink.quit(); break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL_TOUCH_MOUSEID marks mouse events that SDL makes out of finger input, which the
        // finger cases below already handle.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (source_ != Source::None) break;
        source_ = Source::Mouse;
        pointer(TouchPhase::Began, float(e.button.x), float(e.button.y), m, sink);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) break;
        pointer(TouchPhase::Moved, float(e.motion.x), float(e.motion.y), m, sink);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (source_ != Source::Mouse) break;
        // Released before the report, so the next press of either kind can start a touch.
        source_ = Source::None;
        pointer(TouchPhase::Ended, float(e.button.x), float(e.button.y), m, sink);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        float x = e.tfinger.x * float(m.windowW), y = e.tfinger.y * float(m.windowH);
        long long id = (long long)e.tfinger.fingerId;
        if (e.type == SDL_FINGERDOWN) {
            if (source_ != Source::None) break; // a second finger is ignored
            source_ = Source::Finger;
            finger_ = id;
            pointer(TouchPhase::Began, x, y, m, sink);
        } else if (source_ == Source::Finger && finger_ == id) {
            if (e.type == SDL_FINGERUP) source_ = Source::None;
            pointer(e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, x, y, m, sink);
        }
        break;
    }
    case SDL_KEYDOWN:
        // Holding a key down gives one key call, not a stream of them.
        if (e.key.repeat) break;
        switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: sink.key(KeyCode::Back); break;
        case SDLK_MENU:
        case SDLK_APPLICATION: sink.key(KeyCode::Menu); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: sink.key(KeyCode::Enter); break; // confirms a dialog drawn in the window
        case SDLK_F11:
            sink.invalidate();
            return Request::ToggleFullscreen;
        default: break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The window's texture lost its pixels (or its device): make it anew, then redraw.
        sink.invalidate();
        return Request::RecreateTexture;
    case SDL_APP_WILLENTERBACKGROUND:
        // The cancel comes first, so the sink sees the touch end before it goes to the background.
        cancelTouch(sink);
        sink.enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND: sink.enterForeground(); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: {
            // Minimised and hidden are tracked apart, since a window can be both. Minimised then
            // hidden gives one enterBackground; shown alone changes nothing, and only restoring as
            // well gives enterForeground.
            const bool wasBackground = minimised_ || hidden_;
            (e.window.event == SDL_WINDOWEVENT_MINIMIZED ? minimised_ : hidden_) = true;
            cancelTouch(sink);
            if (!wasBackground && onScreen_) sink.enterBackground();
            break;
        }
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: {
            const bool wasBackground = minimised_ || hidden_;
            (e.window.event == SDL_WINDOWEVENT_RESTORED ? minimised_ : hidden_) = false;
            // The earlier state is needed because these events can also come for a window that was
            // not in the background.
            if (wasBackground && !minimised_ && !hidden_ && onScreen_) sink.enterForeground();
            sink.invalidate();
            break;
        }
        // Another window taking the focus leaves the game on screen: no background. A press
        // in progress cannot end here, though.
        case SDL_WINDOWEVENT_FOCUS_LOST: cancelTouch(sink); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: sink.invalidate(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: sink.invalidate(); break;
        default: break;
        }
        break;
    default: break;
    }
    return Request::None;
}

} // namespace eng::backend
