#pragma once
// A resizable SDL2 window showing the frame letterboxed to its aspect. Mouse button 1 and
// fingers form one single-touch stream; Escape / AC Back and the Menu key become keys.
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/SdlInput.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace eng::backend {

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
    void present(const Texture& frame) override;

    void toggleFullscreen();

    // The first window: the frame scaled down (never up) to fit the screen's usable area with
    // its title bar, aspect kept. Returns the scale.
    static float initialWindowSize(Size frame, int usableW, int usableH, int& w, int& h);

  private:
    SdlBackend() = default;
    SdlInput::Metrics metrics();
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
    SdlInput input_;
};

} // namespace eng::backend
