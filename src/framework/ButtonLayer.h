#pragma once
// A sprite layer with one sprite per named state, a click sound, a press animation, dimming
// while pressed, a minimum interval between clicks and a click handler.
#include <map>
#include <set>
#include <string>

#include "framework/SpriteLayer.h"

class ButtonLayer : public SpriteLayer {
  public:
    static eng::Ref<ButtonLayer> create(const SpriteSource& normal = {}, const SpriteSource& selected = {},
                                        const SpriteSource& disabled = {});
    // A button whose normal picture, when it cannot be made, is stood in for by one of the
    // size the place it fills expects (unless the picture's own file tells its size).
    static eng::Ref<ButtonLayer> createWithStandInSize(const std::string& normal, eng::Size standInSize);

    // Class-wide click sound that each button takes as its own default when it is created.
    static void setClassDefaultTouchSound(std::string sound);
    static const std::string& getClassDefaultTouchSound();

    // --- fields -----------------------------------------------------------------------
    bool dimOnPress = true;
    bool doClickHandlerOnTouchEnded = false;
    bool enableAutoState = false;
    bool enableOnTouchAnimation = true;
    float minClickInterval = 0; // seconds
    ClickHandler clickHandler;
    std::string touchSound;        // empty: use defaultTouchSound
    std::string defaultTouchSound; // captured from the class-wide value at creation

    void setStateSprite(const SpriteSource& sprite, const std::string& state);
    void setState(const std::string& state);
    // Last state shown by setState ("normal" after create).
    const std::string& getState() const { return state_; }
    // Sprite of a state (the "normalSprite", "selectedSprite" ... of the button), or null.
    eng::Sprite* getStateSprite(const std::string& state) const;
    const std::set<std::string>& getStates() const { return states_; }
    bool isTouchAnimating() const { return touchAnimating_; }

    virtual void onTouchAnimation();

    bool onTouchBegan(float x, float y) override;
    void onTouchEnded(float x, float y) override;
    bool setAttribute(const std::string& name, const AttributeValue& value) override;

  protected:
    ButtonLayer();
    void applyLayoutSprite(const eng::Ref<eng::Sprite>& sprite) override;
    eng::Ref<eng::Sprite> pictureStandIn(const std::string& path) override;

    eng::Size standInSize_; // zero: the stand-in's default size
    std::set<std::string> states_;
    std::map<std::string, eng::Ref<eng::Sprite>> stateSprites_;
    std::string state_;
    bool touchAnimating_ = false;
    bool clickAtAnimationEnd_ = false; // the running animation ends with the press's click
};
