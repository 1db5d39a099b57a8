/*
 * Opens an SDL window, settles how composed frames reach it, then carries frames out and events
 * in. open starts the video system and creates the window, and choosePresentPath stores the result
 * in path_, on which sizing, frame hand-out and presenting branch afterwards. windowFrame may hand
 * out a texture lying directly over the window's pixels, and present then shows the changed boxes
 * of a composed frame. If the shared image fails while running, path_ moves to the window surface
 * and redraw_ makes the next pollEvents ask the sink for a whole frame.
 */
#include "engine/backend/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "engine/Director.h"
#include "engine/Log.h"

namespace eng::backend {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive a change to the environment.
    if (const char* was = std::getenv(name)) before_ = was;
    setenv(name, value, 1);
}

// A moved-from string has no guaranteed content, so the name is cleared by hand: an empty name
// tells the destructor to do nothing. Without it, a vector that grows would restore the variable
// while destroying the old element.
ScopedEnv::ScopedEnv(ScopedEnv&& o) noexcept : name_(std::move(o.name_)), before_(std::move(o.before_)) { o.name_.clear(); }

ScopedEnv::~ScopedEnv() {
    if (name_.empty()) return;
    // An empty before_ means the variable did not exist, which differs from one that was set to an
    // empty string, so it is removed rather than blanked.
    if (before_) setenv(name_.c_str(), before_->c_str(), 1);
    else unsetenv(name_.c_str());
}

std::unique_ptr<SdlBackend> SdlBackend::open(const std::string& title, std::string& error) {
    // Mouse clicks must not come back as touches (a tap would count twice).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Without a Wayland session SDL's Wayland probe only prints a stray error line before the
    // X11 driver answers (or the clear no-display line).
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    // An explicit SDL_VIDEODRIVER decides alone. Without one X11 is assumed unless WAYLAND_DISPLAY
    // has content, so an empty WAYLAND_DISPLAY counts as no Wayland session.
    const bool x11 = chosen ? SDL_strcasecmp(chosen, "x11") == 0 : !(wayland && *wayland);
    if (!chosen && x11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    {
        // For SDL's start only (children, such as the browser a link opens, see the environment
        // as it was). The game takes no text, so the input method libX11 opens needs no compose
        // table: parsing the locale's took 8 ms of every start. With no session bus given,
        // SDL's D-Bus start would run dbus-launch to make one (4 ms, or a new bus daemon).
        std::vector<ScopedEnv> env;
        if (x11) env.emplace_back("XCOMPOSEFILE", "/dev/null");
        if (!SDL_getenv("DBUS_SESSION_BUS_ADDRESS")) env.emplace_back("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        // On failure nothing is left to shut down, and the error text is copied before env leaves
        // scope and restores the variables.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string(kNoVideo) + ": " + SDL_GetError();
            return nullptr;
        }
    }
    // When no display answers, SDL falls back to drivers that show nothing; a window nobody
    // can see would run for ever. Only an explicit SDL_VIDEODRIVER may choose them.
    const char* driver = SDL_GetCurrentVideoDriver();
    // This reads the environment and not the hint, so the x11 hint set above does not pass for a
    // choice by the user.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        // The message is built before the subsystem quits, while the driver and its name still
        // exist.
        error = std::string(kNoVideo) + ": no display could be reached (only the " + driver + " driver started)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // From here the object owns the video subsystem: each later return of null runs the
    // destructor, which destroys what exists and quits SDL. The failures above have no object yet,
    // so they clean up themselves.
    std::unique_ptr<SdlBackend> b(new SdlBackend);
    Size frame = Director::getInstance().getFrameSize();
    SDL_Rect usable{0, 0, 0, 0};
    // Unknown bounds become 0x0, which initialWindowSize takes as no limit.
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
    if (!b->choosePresentPath(error)) return nullptr;
    log("[engine] window %dx%d for a %.0fx%.0f frame (scale %.3f, video driver %s)", w, h, fw, fh, scale,
        SDL_GetCurrentVideoDriver());
    return b;
}

// The renderer name must match exactly, while the OpenGL string only has to contain one of the
// rasteriser names, since drivers add details around them. An empty glRenderer matches none and so
// counts as hardware.
bool SdlBackend::drawsInSoftware(const std::string& rendererName, const std::string& glRenderer) {
    if (rendererName == "software") return true;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
        if (glRenderer.find(soft) != std::string::npos) return true;
    return false;
}

bool SdlBackend::mayAccelerate(const std::string& videoDriver, bool drmDeviceReachable, const char* libglAlwaysSoftware) {
    const bool linuxDriver = videoDriver == "x11" || videoDriver == "wayland" || videoDriver == "kmsdrm";
    // Other video drivers answer before the environment value and the device flag are looked at,
    // because both tests only mean something on the Linux drivers.
    if (!linuxDriver) return true;
    // Unset, empty and "0" all leave the decision to the device check; another value, such as "1",
    // rules acceleration out.
    if (libglAlwaysSoftware && *libglAlwaysSoftware && std::strcmp(libglAlwaysSoftware, "0") != 0) return false;
    return drmDeviceReachable;
}

namespace {
// A DRM device node this process may open (render nodes first, then cards).
bool drmDeviceReachable() {
    std::error_code ec;
    // With an error code passed, a missing /dev/dri gives an empty range instead of an exception,
    // and the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        // Names such as renderD128 or card0 pass the prefix test. The access check matters too: a
        // node this user may not read and write cannot serve the renderer.
        if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) && access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

// The renderer string of the OpenGL context an OpenGL renderer just made current ("" otherwise).
std::string currentGlRenderer(const char* rendererName) {
    // Only the first six characters are compared, so "opengles2" passes as well as "opengl".
    if (SDL_strncmp(rendererName, "opengl", 6) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned);
    // The function is looked up through SDL, so the program needs no OpenGL library at link time.
    // A failed lookup or a null string both end as "".
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGlRenderer = 0x1F01;
    const unsigned char* s = get ? get(kGlRenderer) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}
bool hintAsksForAcceleration() {
    // Unset, empty, a value starting with '0', "false" and "software" mean no; "1" or a renderer
    // name such as "opengl" means yes.
    const char* h = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    return h && *h && *h != '0' && SDL_strcasecmp(h, "false") != 0 && SDL_strcasecmp(h, "software") != 0;
}
} // namespace

// Tries the cheapest sufficient choice first: window pixels without a probe when no GPU can be
// reached, then an accelerated renderer that is really hardware or was asked for, then window
// pixels again, and last whatever renderer can be made. The window must exist already.
bool SdlBackend::choosePresentPath(std::string& error) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!hintAsksForAcceleration() &&
        !mayAccelerate(driver ? driver : "", drmDeviceReachable(), SDL_getenv("LIBGL_ALWAYS_SOFTWARE"))) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // When neither kind of window pixels is available, control goes on to the renderer probe
        // below instead of failing.
        if (chooseWindowPixels("no GPU device is reachable, the display draws in software")) return true;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    std::string name = "none", gl;
    if (renderer_) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) name = info.name;
        // The query needs the context that creating the renderer made current, so it has to come
        // straight after it.
        gl = currentGlRenderer(name.c_str());
    }
    std::string described = name + (gl.empty() ? "" : " (" + gl + ")");
    if (renderer_ && (!drawsInSoftware(name, gl) || hintAsksForAcceleration())) {
        path_ = PresentPath::StreamingTexture;
        log("[engine] present: streaming texture of the %s renderer", described.c_str());
        return true;
    }
    // SDL does not allow a window surface and a renderer on the same window, so the rejected
    // renderer goes first. Nulling the pointer keeps the destructor from destroying it again.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    // The window's own pixels, without SDL putting a renderer behind them again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const std::string reason = "the only renderer, " + described + ", draws in software";
    if (chooseWindowPixels(reason.c_str())) return true;
    log("[engine] present: no window surface (%s); falling back to a renderer", SDL_GetError());
    // No software test this time: a slow renderer is better than no picture, so even the kind
    // rejected above is accepted now.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    path_ = PresentPath::StreamingTexture;
    SDL_RendererInfo info;
    log("[engine] present: streaming texture of the %s renderer",
        SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "?");
    return true;
}

bool SdlBackend::chooseWindowPixels(const char* reason) {
    std::string why;
    // A failed open leaves shm_ null and its explanation in why, which the log line below reports.
    if ((shm_ = X11ShmPresenter::open(window_, why))) {
        path_ = PresentPath::SharedImage;
        log("[engine] present: MIT-SHM image (%s)", reason);
        return true;
    }
    // The call only proves that SDL can supply a surface. The pointer is not kept, because SDL
    // replaces the surface when the window changes size; its users ask for it again.
    if (!SDL_GetWindowSurface(window_)) return false;
    path_ = PresentPath::WindowSurface;
    log("[engine] present: window surface (%s; no MIT-SHM image: %s)", reason, why.c_str());
    return true;
}

// Called only while path_ is SharedImage, so shm_ is set. It stays alive here and windowFrame
// drops it; redraw_ makes up for the lost frame at the next pollEvents.
void SdlBackend::leaveSharedImage() {
    log("[engine] present: the MIT-SHM image failed (%s); the window surface from now on", shm_->why().c_str());
    path_ = PresentPath::WindowSurface;
    redraw_ = true;
}

float SdlBackend::initialWindowSize(Size frame, int usableW, int usableH, int& w, int& h) {
    // A frame side below 1 is raised to 1, which keeps the divisions below defined.
    float fw = std::max(1.f, frame.width), fh = std::max(1.f, frame.height);
    // Largest scale up to 1 that fits the usable part of the screen (unknown: the frame as is).
    float scale = 1;
    if (usableW > 0 && usableH > 0) {
        const float decoration = 40; // title bar, so the whole window is visible
        // For a 1000x2000 frame and a usable area of 1920x1040, the width allows 1.92 and the
        // height (1040 - 40) / 2000 = 0.5, so the scale is 0.5 and the window 500x1000. The inner
        // max keeps the scale above zero on a screen lower than the title bar allowance.
        scale = std::min({1.f, float(usableW) / fw, std::max(1.f, float(usableH) - decoration) / fh});
    }
    w = std::max(1, int(std::lround(fw * scale)));
    h = std::max(1, int(std::lround(fh * scale)));
    return scale;
}

SdlBackend::~SdlBackend() {
    // The path is tested before shm_ is used, as it is null on the other paths. This also holds
    // for an object whose open failed early, since path_ starts as StreamingTexture.
    if (path_ == PresentPath::SharedImage && shm_->presents() > 0)
        log("[engine] present: %lu frames through the MIT-SHM image, %lu of them still being read when the next "
            "was due",
            shm_->presents(), shm_->roundTrips());
    shm_.reset(); // its image and connection before the window
    // The texture belongs to the renderer and the renderer to the window, so they are destroyed in
    // that order.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::drawableSize(int& w, int& h) {
    w = h = 0;
    // A minimised window reports 0x0, as does a window surface that cannot be had.
    if (input_.isMinimised()) return;
    if (path_ == PresentPath::SharedImage) {
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        return;
    }
    if (path_ == PresentPath::WindowSurface) {
        if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) w = surface->w, h = surface->h;
        return;
    }
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
}

void SdlBackend::present(const Texture& frame, const std::vector<FrameDamage::Box>& changed) {
    if (path_ == PresentPath::SharedImage) {
        // A failed present does not show this frame by another route; it only switches the path
        // and requests a redraw.
        if (!shm_->present(frame, changed)) leaveSharedImage();
    } else if (path_ == PresentPath::WindowSurface) {
        presentSurface(frame, changed);
    } else {
        presentTexture(frame, changed);
    }
    input_.framePresented();
}

void SdlBackend::presentTexture(const Texture& frame, const std::vector<FrameDamage::Box>& changed) {
    int w = frame.getPixelsWide(), h = frame.getPixelsHigh();
    bool fresh = false;
    // Also true after pollEvents dropped the texture on a device reset, so this is the one place
    // where it is made.
    if (!texture_ || texW_ != w || texH_ != h) {
        if (texture_) SDL_DestroyTexture(texture_);
        // The frame is opaque (bars cleared black), so premultiplied ARGB shows as is.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        texW_ = w;
        texH_ = h;
        // texture_ stays null here, so the next present tries again.
        if (!texture_) {
            log("[engine] cannot create a %dx%d window texture: %s", w, h, SDL_GetError());
            return;
        }
        fresh = true;
    }
    if (fresh) {
        // A new texture has undefined content, so the changed boxes would not be enough and the
        // whole frame is uploaded.
        SDL_UpdateTexture(texture_, nullptr, frame.data(), frame.stride());
    } else {
        for (const auto& b : changed) {
            SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
            // The offset counts pixels, not bytes: a box at x0 = 10, y0 = 2 in a frame 100 wide
            // starts at pixel 210. The stride of the whole frame lets SDL step from row to row
            // inside the box.
            SDL_UpdateTexture(texture_, &r, frame.data() + size_t(b.y0) * size_t(w) + size_t(b.x0), frame.stride());
        }
    }
    // The back buffer holds nothing after a present: the whole texture is drawn again (on the GPU).
    SDL_RenderClear(renderer_);
    // Null rectangles stretch the texture over the whole output, so a frame composed before a
    // resize still fills the window.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

// A null result means that the frame cannot lie in the window's pixels. When the shared image
// gives no frame, the same call goes on to try the window surface.
Ref<Texture> SdlBackend::windowFrame(int w, int h) {
    if (path_ == PresentPath::SharedImage) {
        if (Ref<Texture> image = shm_->frame(w, h)) return image;
        leaveSharedImage();
    }
    shm_.reset(); // a failed image, now that the frame moves to the surface
    if (path_ != PresentPath::WindowSurface) return nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // Texture::wrap gets only a width and a height, so rows must follow each other without
    // padding: at w = 100 the pitch has to be exactly 400 bytes.
    const bool fits = surface && surface->w == w && surface->h == h && surface->pitch == w * 4 &&
                      !SDL_MUSTLOCK(surface) && surface->pixels &&
                      (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                       surface->format->format == SDL_PIXELFORMAT_RGB888);
    if (!fits) {
        // The old wrapper would point at pixels of a surface that no longer fits, so it is dropped
        // with its key.
        surfaceFrame_ = nullptr;
        surfacePixels_ = nullptr;
        return nullptr;
    }
    // The wrapper is reused while the address and size are unchanged, and made anew once SDL has
    // replaced the surface.
    if (!surfaceFrame_ || surfacePixels_ != surface->pixels || surfaceFrame_->getPixelsWide() != w ||
        surfaceFrame_->getPixelsHigh() != h) {
        surfaceFrame_ = Texture::wrap(static_cast<uint32_t*>(surface->pixels), w, h);
        surfacePixels_ = surfaceFrame_ ? surface->pixels : nullptr;
    }
    return surfaceFrame_;
}

void SdlBackend::presentSurface(const Texture& frame, const std::vector<FrameDamage::Box>& changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        log("[engine] the window surface is gone: %s", SDL_GetError());
        return;
    }
    const int w = std::min(surface->w, frame.getPixelsWide()), h = std::min(surface->h, frame.getPixelsHigh());
    // A surface of another size (resized since the frame was composed) gets the whole frame.
    std::vector<FrameDamage::Box> whole{{0, 0, w, h}};
    // The changed boxes are relative to the previous frame and say nothing about a surface of a
    // new size. With an 800x600 surface and a 640x480 frame, whole is the shared 640x480 corner.
    const auto& boxes = surface->w == frame.getPixelsWide() && surface->h == frame.getPixelsHigh() ? changed : whole;
    const uint32_t fmt = surface->format->format;
    // The frame is opaque: for a surface that ignores alpha its rows are the surface's rows.
    const bool same = fmt == SDL_PIXELFORMAT_ARGB8888 || fmt == SDL_PIXELFORMAT_RGB888;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    std::vector<SDL_Rect> rects;
    for (const auto& b0 : boxes) {
        // Clipping to the area common to both keeps reads inside the frame and writes inside the
        // surface.
        FrameDamage::Box b{std::max(0, b0.x0), std::max(0, b0.y0), std::min(w, b0.x1), std::min(h, b0.y1)};
        if (b.empty()) continue;
        const uint32_t* src = frame.data() + size_t(b.y0) * size_t(frame.getPixelsWide()) + size_t(b.x0);
        auto* dst = static_cast<uint8_t*>(surface->pixels) + size_t(b.y0) * size_t(surface->pitch) +
                    size_t(b.x0) * surface->format->BytesPerPixel;
        // The addresses are equal when the frame came from windowFrame. Copying would then be
        // useless, and memcpy does not permit overlapping memory.
        if (static_cast<const void*>(src) == static_cast<const void*>(dst)) {
            // Composed in place.
        } else if (same) {
            // Rows are copied one at a time because the surface's pitch may differ from the
            // frame's width.
            for (int y = b.y0; y < b.y1; ++y, src += frame.getPixelsWide(), dst += surface->pitch)
                std::memcpy(dst, src, size_t(b.x1 - b.x0) * 4);
        } else {
            SDL_ConvertPixels(b.x1 - b.x0, b.y1 - b.y0, SDL_PIXELFORMAT_ARGB8888, src, frame.stride(), fmt, dst,
                              surface->pitch);
        }
        // Boxes composed in place are listed too: their pixels are in the surface but not on
        // screen until SDL is told.
        rects.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

void SdlBackend::toggleFullscreen() {
    // In SDL2 this flag includes the plain fullscreen bit, so either kind of fullscreen counts and
    // returns to a window.
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

SdlInput::Metrics SdlBackend::metrics() {
    SdlInput::Metrics m;
    SDL_GetWindowSize(window_, &m.windowW, &m.windowH);
    // The window size stands in for the drawable size whenever the path below cannot tell it.
    m.drawableW = m.windowW;
    m.drawableH = m.windowH;
    if (path_ == PresentPath::SharedImage) {
        SDL_GetWindowSizeInPixels(window_, &m.drawableW, &m.drawableH);
    } else if (path_ == PresentPath::WindowSurface) {
        if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) m.drawableW = surface->w, m.drawableH = surface->h;
    } else if (SDL_GetRendererOutputSize(renderer_, &m.drawableW, &m.drawableH) != 0) {
        m.drawableW = m.windowW;
        m.drawableH = m.windowH;
    }
    return m;
}

void SdlBackend::pollEvents(InputSink& sink) {
    if (redraw_) {
        // Cleared before the call, so one lost frame causes one request.
        redraw_ = false;
        sink.invalidate();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The metrics are read again for each event, because an earlier one in the same batch may
        // have toggled fullscreen.
        switch (input_.handle(e, metrics(), sink)) {
        case SdlInput::Request::ToggleFullscreen: toggleFullscreen(); break;
        case SdlInput::Request::RecreateTexture:
            if (texture_) SDL_DestroyTexture(texture_);
            // Null makes presentTexture create the texture again and upload the whole frame into
            // it.
            texture_ = nullptr;
            break;
        case SdlInput::Request::None: break;
        }
    }
}

} // namespace eng::backend
