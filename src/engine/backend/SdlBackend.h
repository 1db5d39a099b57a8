#pragma once
// A resizable SDL2 window showing the frame letterboxed to its aspect. Mouse button 1 and
// fingers form one single-touch stream; Escape / AC Back and the Menu key become keys.
#include <memory>
#include <string>

#include "engine/backend/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace eng::backend {

class SdlBackend : public Backend {
  public:
    // Null (and why in error) when no window can be opened.
    static std::unique_ptr<SdlBackend> open(const std::string& title, std::string& error);
    ~SdlBackend() override;

    bool isWindow() const override { return true; }
    void pollEvents(InputSink& sink) override;
    void drawableSize(int& w, int& h) override;
    void present(const Texture& frame) override;

    void toggleFullscreen();

    // Window pixels -> design coordinates through the letterbox; false outside the frame.
    static bool windowToDesign(float px, float py, int winW, int winH, int drawW, int drawH, Vec2& out);

  private:
    SdlBackend() = default;
    void handle(const SDL_Event& e, InputSink& sink);
    void pointer(TouchPhase phase, float winX, float winY, InputSink& sink);
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
    // The one pointer of the touch stream: none, the mouse, or a finger (SDL finger id).
    enum class Source { None, Mouse, Finger } source_ = Source::None;
    long long finger_ = 0;
    Vec2 last_; // design point of the pointer's last event
    bool minimised_ = false, focused_ = true;
};

} // namespace eng::backend
