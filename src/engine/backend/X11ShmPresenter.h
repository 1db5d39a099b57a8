#pragma once
// Frames shown in an X11 window through a MIT-SHM image of the game's own, on a display
// connection of its own. SDL's window surface puts its image and then waits for a round trip to
// the display server on every frame (XSync); here each present asks the server for a
// completion event and returns at once, and only before the next frame is composed into the
// image does it wait for that event, which has normally arrived long before. One image: frames
// are composed in place where they changed, so the display must have read the last one first.
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "engine/render/Renderer.h"

struct SDL_Window;

namespace eng::backend {

struct X11Calls;

class X11ShmPresenter {
  public:
    // Null, with why, when the window cannot be shown this way: not an X11 window, libX11 or
    // libXext not loaded, a display reached over the network, no MIT-SHM extension, a segment
    // the server refuses, pixels other than 32-bit XRGB rows.
    static std::unique_ptr<X11ShmPresenter> open(SDL_Window* window, std::string& why);
    // The same over given calls, for the display of that name and a window on it.
    static std::unique_ptr<X11ShmPresenter> open(const X11Calls& x, const char* displayName,
                                                 unsigned long window, std::string& why);
    ~X11ShmPresenter();
    X11ShmPresenter(const X11ShmPresenter&) = delete;
    X11ShmPresenter& operator=(const X11ShmPresenter&) = delete;

    // The image as a w x h frame to compose into, once the display has finished reading the
    // last present's pixels; made anew (the old one let go) when the size changes. Null when
    // the display failed (why()); the presenter is then of no further use.
    Ref<Texture> frame(int w, int h);
    // Puts the boxes of the frame (the image's own pixels, or copied into them first) into the
    // window and returns without waiting; false when the display failed.
    bool present(const Texture& frame, const std::vector<FrameDamage::Box>& boxes);
    bool failed() const;
    const std::string& why() const;

    // Presents that put pixels, and waits for a put that had to ask the server (the completion
    // had not arrived by then): what the tests and the window's figures read.
    unsigned long presents() const;
    unsigned long roundTrips() const;

  private:
    struct Impl;
    explicit X11ShmPresenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace eng::backend
