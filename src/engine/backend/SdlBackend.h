#pragma once
// A resizable SDL2 window showing the frame letterboxed to its aspect. Mouse button 1 and
// fingers form one single-touch stream; Escape / AC Back and the Menu key become keys.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/SdlInput.h"
#include "engine/backend/X11ShmPresenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace eng::backend {

// An environment variable set for a scope; the value before (or its absence) comes back after.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value);
    ScopedEnv(ScopedEnv&& other) noexcept;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ScopedEnv& operator=(ScopedEnv&&) = delete;
    ~ScopedEnv();

  private:
    std::string name_;
    std::optional<std::string> before_;
};

class SdlBackend : public Backend {
  public:
    // Start of the error when the video system itself does not start (no reachable display).
    static constexpr const char* kNoVideo = "cannot start the video system";
    // Null (and why in error) when no window can be opened.
    static std::unique_ptr<SdlBackend> open(const std::string& title, std::string& error);
    ~SdlBackend() override;

    bool isWindow() const override { return true; }
    void pollEvents(InputSink& sink) override;
    void drawableSize(int& w, int& h) override;
    void present(const Texture& frame, const std::vector<FrameDamage::Box>& changed) override;

    // How frames reach the window: uploaded into a streaming texture of an accelerated renderer,
    // or, when the only renderer draws in software (a software OpenGL costs more than the whole
    // composition), composed into a MIT-SHM image of the game's own on an X11 display
    // (X11ShmPresenter: no round trip a frame), else into the window's own surface.
    enum class PresentPath { StreamingTexture, SharedImage, WindowSurface };
    PresentPath presentPath() const { return path_; }
    // The rule: a renderer that is software (by name, or an OpenGL whose renderer string names a
    // software rasteriser) loses to the window surface, unless the framebuffer acceleration hint
    // asks for it.
    static bool drawsInSoftware(const std::string& rendererName, const std::string& glRenderer);
    // Whether an accelerated renderer can exist at all, told before making one: on the Linux
    // video drivers a GPU is reached through a DRM device node, and LIBGL_ALWAYS_SOFTWARE forces
    // software OpenGL; elsewhere it may. Without one, the probe (a software OpenGL context made
    // and thrown away, about 100 ms and 70 MB) is skipped.
    static bool mayAccelerate(const std::string& videoDriver, bool drmDeviceReachable, const char* libglAlwaysSoftware);

    void toggleFullscreen();
    // On the shared image path, the image (once the display has read the last frame out of it);
    // on the window surface path, a frame over the surface's pixels when they are 32-bit XRGB or
    // ARGB rows of exactly the frame's width, needing no lock.
    Ref<Texture> windowFrame(int w, int h) override;
    // The shared image path's presenter (null on the others), for its counts.
    const X11ShmPresenter* sharedImage() const { return path_ == PresentPath::SharedImage ? shm_.get() : nullptr; }
    SDL_Window* window() const { return window_; }

    // The first window: the frame scaled down (never up) to fit the screen's usable area with
    // its title bar, aspect kept. Returns the scale.
    static float initialWindowSize(Size frame, int usableW, int usableH, int& w, int& h);

  private:
    SdlBackend() = default;
    SdlInput::Metrics metrics();
    // Sets up the present path (and the renderer it needs); false, with why, when none works.
    bool choosePresentPath(std::string& error);
    // The window's pixels for a display that draws in software: the shared image where it
    // works, else the window surface; false when neither.
    bool chooseWindowPixels(const char* reason);
    // The shared image failed while running: the window surface from now on, the frame redrawn.
    void leaveSharedImage();
    void presentTexture(const Texture& frame, const std::vector<FrameDamage::Box>& changed);
    void presentSurface(const Texture& frame, const std::vector<FrameDamage::Box>& changed);
    PresentPath path_ = PresentPath::StreamingTexture;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
    // The frame over the window surface's pixels, and the pixels it was made over (the surface
    // is made again when the window changes size).
    Ref<Texture> surfaceFrame_;
    void* surfacePixels_ = nullptr;
    // The shared image path's presenter; after it failed, kept until the next windowFrame hands
    // out the surface (the frame composed last still lies in its pixels until then).
    std::unique_ptr<X11ShmPresenter> shm_;
    bool redraw_ = false; // a frame was lost: the next poll asks for a whole one
    SdlInput input_;
};

} // namespace eng::backend
