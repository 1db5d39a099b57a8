#include "engine/backend/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"

namespace eng::backend {

std::unique_ptr<SdlBackend> SdlBackend::open(const std::string& title, std::string& error) {
    // Mouse clicks must not come back as touches (a tap would count twice).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend);
    Size frame = Director::getInstance().getFrameSize();
    float fw = std::max(1.f, frame.width), fh = std::max(1.f, frame.height);
    // Largest scale up to 1 that fits the usable part of the screen.
    float scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const float decoration = 40; // title bar, so the whole window is visible
        scale = std::min({1.f, float(usable.w) / fw, std::max(1.f, float(usable.h) - decoration) / fh});
    }
    int w = std::max(1, int(std::lround(fw * scale))), h = std::max(1, int(std::lround(fh * scale)));
    b->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(b->window_, 64, 64);
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer_) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    log("[engine] window %dx%d for a %.0fx%.0f frame (scale %.3f)", w, h, fw, fh, scale);
    return b;
}

SdlBackend::~SdlBackend() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::drawableSize(int& w, int& h) {
    w = h = 0;
    if (minimised_) return;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
}

void SdlBackend::present(const Texture& frame) {
    int w = frame.getPixelsWide(), h = frame.getPixelsHigh();
    if (!texture_ || texW_ != w || texH_ != h) {
        if (texture_) SDL_DestroyTexture(texture_);
        // The frame is opaque (bars cleared black), so premultiplied ARGB shows as is.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        texW_ = w;
        texH_ = h;
        if (!texture_) {
            log("[engine] cannot create a %dx%d window texture: %s", w, h, SDL_GetError());
            return;
        }
    }
    SDL_UpdateTexture(texture_, nullptr, frame.data(), frame.stride());
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlBackend::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlBackend::windowToDesign(float px, float py, int winW, int winH, int drawW, int drawH, Vec2& out) {
    if (winW <= 0 || winH <= 0 || drawW <= 0 || drawH <= 0) return false;
    // Window coordinates -> drawable pixels (they differ on high-density screens).
    float x = px * float(drawW) / float(winW), y = py * float(drawH) / float(winH);
    auto& d = Director::getInstance();
    Vec2 p = d.designToTarget(drawW, drawH).inverse().apply({x, y});
    Size vis = d.getVisibleSize();
    Vec2 o = d.getVisibleOrigin();
    out = p;
    return p.x >= o.x && p.x <= o.x + vis.width && p.y >= o.y && p.y <= o.y + vis.height;
}

void SdlBackend::pointer(TouchPhase phase, float winX, float winY, InputSink& sink) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    drawableSize(dw, dh);
    Vec2 p;
    bool inside = windowToDesign(winX, winY, ww, wh, dw, dh, p);
    if (phase == TouchPhase::Began && !inside) {
        source_ = Source::None; // a press on the letterbox bars is no touch
        return;
    }
    if (!inside) { // keep a drag that leaves the frame on its edge
        Size vis = Director::getInstance().getVisibleSize();
        p.x = std::clamp(p.x, 0.f, vis.width);
        p.y = std::clamp(p.y, 0.f, vis.height);
    }
    last_ = p;
    sink.touch(phase, p);
}

void SdlBackend::pollEvents(InputSink& sink) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, sink);
}

void SdlBackend::handle(const SDL_Event& e, InputSink& sink) {
    switch (e.type) {
    case SDL_QUIT: sink.quit(); break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (source_ != Source::None) break;
        source_ = Source::Mouse;
        pointer(TouchPhase::Began, float(e.button.x), float(e.button.y), sink);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) break;
        pointer(TouchPhase::Moved, float(e.motion.x), float(e.motion.y), sink);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (source_ != Source::Mouse) break;
        source_ = Source::None;
        pointer(TouchPhase::Ended, float(e.button.x), float(e.button.y), sink);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        float x = e.tfinger.x * float(ww), y = e.tfinger.y * float(wh);
        long long id = (long long)e.tfinger.fingerId;
        if (e.type == SDL_FINGERDOWN) {
            if (source_ != Source::None) break; // a second finger is ignored
            source_ = Source::Finger;
            finger_ = id;
            pointer(TouchPhase::Began, x, y, sink);
        } else if (source_ == Source::Finger && finger_ == id) {
            if (e.type == SDL_FINGERUP) source_ = Source::None;
            pointer(e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, x, y, sink);
        }
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: sink.key(KeyCode::Back); break;
        case SDLK_MENU:
        case SDLK_APPLICATION: sink.key(KeyCode::Menu); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: sink.key(KeyCode::Enter); break; // confirms a dialog drawn in the window
        case SDLK_F11:
            toggleFullscreen();
            sink.invalidate();
            break;
        default: break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND: sink.enterBackground(); break;
    case SDL_APP_DIDENTERFOREGROUND: sink.enterForeground(); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimised_ = true;
            else focused_ = false;
            if (source_ != Source::None) { // the touch cannot finish: cancel it
                source_ = Source::None;
                sink.touch(TouchPhase::Cancelled, last_);
            }
            sink.enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) minimised_ = false;
            else focused_ = true;
            if (!minimised_ && focused_) sink.enterForeground();
            sink.invalidate();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SHOWN: sink.invalidate(); break;
        default: break;
        }
        break;
    default: break;
    }
}

} // namespace eng::backend
