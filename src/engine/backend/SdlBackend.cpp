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
    // Without a Wayland session SDL's Wayland probe only prints a stray error line before the
    // X11 driver answers (or the clear no-display line).
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!SDL_getenv("SDL_VIDEODRIVER") && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string(kNoVideo) + ": " + SDL_GetError();
        return nullptr;
    }
    // When no display answers, SDL falls back to drivers that show nothing; a window nobody
    // can see would run for ever. Only an explicit SDL_VIDEODRIVER may choose them.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        error = std::string(kNoVideo) + ": no display could be reached (only the " + driver + " driver started)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend);
    Size frame = Director::getInstance().getFrameSize();
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable.w = usable.h = 0;
    int w = 0, h = 0;
    float scale = initialWindowSize(frame, usable.w, usable.h, w, h);
    float fw = frame.width, fh = frame.height;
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
    log("[engine] window %dx%d for a %.0fx%.0f frame (scale %.3f, video driver %s)", w, h, fw, fh, scale,
        SDL_GetCurrentVideoDriver());
    return b;
}

float SdlBackend::initialWindowSize(Size frame, int usableW, int usableH, int& w, int& h) {
    float fw = std::max(1.f, frame.width), fh = std::max(1.f, frame.height);
    // Largest scale up to 1 that fits the usable part of the screen (unknown: the frame as is).
    float scale = 1;
    if (usableW > 0 && usableH > 0) {
        const float decoration = 40; // title bar, so the whole window is visible
        scale = std::min({1.f, float(usableW) / fw, std::max(1.f, float(usableH) - decoration) / fh});
    }
    w = std::max(1, int(std::lround(fw * scale)));
    h = std::max(1, int(std::lround(fh * scale)));
    return scale;
}

SdlBackend::~SdlBackend() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::drawableSize(int& w, int& h) {
    w = h = 0;
    if (input_.isMinimised()) return;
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

SdlInput::Metrics SdlBackend::metrics() {
    SdlInput::Metrics m;
    SDL_GetWindowSize(window_, &m.windowW, &m.windowH);
    if (SDL_GetRendererOutputSize(renderer_, &m.drawableW, &m.drawableH) != 0) {
        m.drawableW = m.windowW;
        m.drawableH = m.windowH;
    }
    return m;
}

void SdlBackend::pollEvents(InputSink& sink) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (input_.handle(e, metrics(), sink)) {
        case SdlInput::Request::ToggleFullscreen: toggleFullscreen(); break;
        case SdlInput::Request::RecreateTexture:
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = nullptr;
            break;
        case SdlInput::Request::None: break;
        }
    }
}

} // namespace eng::backend
