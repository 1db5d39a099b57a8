#pragma once
// A picture shown through an off-screen render target, painted on or scratched away one dab
// at a time; it reports how much of the target is transparent.
#include <functional>
#include <string>

#include "engine/RenderTexture.h"
#include "framework/Layer.h"

class ScratchLayer : public Layer {
  public:
    static eng::Ref<ScratchLayer> create();

    // Shared by all scratch layers: call the scratch hook every frame while a touch is down,
    // instead of at touch began and every move.
    static void setPerFrameScratching(bool on);
    static bool isPerFrameScratching();

    // --- fields -----------------------------------------------------------------------
    bool scratchOut = true; // reset shows the whole image (true) or nothing (false)
    eng::Ref<eng::Sprite> scratchSprite; // held, never displayed directly
    eng::Ref<eng::RenderTexture> renderTexture;
    eng::Ref<eng::Sprite> brushSprite;
    eng::Size brushSize;
    eng::Ref<eng::RenderTexture> brushTexture; // painting mode, after brush preparation
    bool scratchBegan = false;
    eng::Vec2 scratchPoint; // layer coordinates
    std::function<void(ScratchLayer*)> scratchHandler; // the layer's own scratch hook

    // Off-screen image release (set up by GlobalOper::addScratchLayer): the creation file is
    // reloaded on enter after the image was dropped on exit.
    bool releaseImageOffScreen = false;
    std::string scratchImageFile;
    std::string scratchImageBackup;

    void setupScratch(bool prepareBrush = false);
    void resetBrush(const eng::Ref<eng::Sprite>& brush);
    void reset();
    float getPercentageTransparent(float threshold = 0.1f) const;
    virtual void doScratch();
    void tick();
    bool isTickRegistered() const { return tickRegistered_; }

    bool setAttribute(const std::string& name, const AttributeValue& value) override;
    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;
    void onEnter() override;
    void onExit() override;

  protected:
    ScratchLayer();
    bool tickRegistered_ = false;
};
