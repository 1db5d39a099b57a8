#pragma once
// Runs scenes, owns the scheduler and action manager, dispatches input, steps time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

namespace eng {

class Renderer;

enum class TargetPlatform { Desktop, IPhone, IPad, Android };

class Director {
  public:
    static Director& getInstance();
    // Null before first use and after destroy (node destructors at exit).
    static Director* peekInstance();
    // Tears down scenes and state (tests start each case afresh).
    static void reset();

    // Scenes. The first runScene takes effect at once; later changes at the end of the step.
    void runScene(const Ref<Scene>& s);
    void runWithScene(const Ref<Scene>& s) { runScene(s); }
    void replaceScene(const Ref<Scene>& s);
    void pushScene(const Ref<Scene>& s);
    void popScene();
    Scene* getRunningScene() const { return running_.get(); }
    size_t sceneStackDepth() const { return stack_.size(); }
    // Times the running scene was changed (a window recomposes whole after each).
    unsigned long getSceneChangeCount() const { return sceneChanges_; }
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    // Geometry. Fixed-width policy: visible width = design width.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(Size design);
    Size getDesignResolutionSize() const { return design_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return getVisibleSize(); }
    // Design units per frame pixel is 1 / this.
    float getContentScale() const;
    // Maps frame pixels (y down) to design coordinates (y up).
    Vec2 frameToDesign(Vec2 px) const;

    TargetPlatform getTargetPlatform() const { return platform_; }
    void setTargetPlatform(TargetPlatform p) { platform_ = p; }

    // Time.
    void step(float dt);
    double getTotalTime() const { return totalTime_; }
    unsigned long getFrameCount() const { return frames_; }
    // The game's pause (adverts, alerts): actions and timers stop, frames still draw.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }

    // Shows the screen as it stands fading to black over `seconds` (times like an action's,
    // stopped by the game's pause), then calls done in that step. The scene is not drawn
    // meanwhile: the window darkens its last frame, one pass a frame instead of a recomposition.
    // A change of scene ends it without done.
    void fadeOutScreen(float seconds, std::function<void()> done);
    // The share of the picture still shown: 1 when no fade runs, down to 0.
    float screenLevel() const;

    // Input, in design coordinates.
    void dispatchTouch(TouchPhase phase, Vec2 designPoint);
    void dispatchKey(KeyCode key);
    int addTouchListener(Node* node, TouchListener l);
    int addKeyListener(Node* node, KeyListener l);
    void removeListener(int id);
    void removeListenersForNode(Node* node);
    bool isTouchDown() const { return touchDown_; }

    // Rendering.
    void setNeedsRedraw() { dirty_ = true; }
    // True when something changed since the last drawScene (or an action or particle runs).
    bool needsRedraw() const;
    // Draws the running scene; designToPixels maps design units into the target.
    void drawScene(Renderer& r, const AffineTransform& designToPixels);
    // Standard mapping of the visible area onto a target of the given pixel size (letterboxed).
    AffineTransform designToTarget(int width, int height) const;
    // A scene about to be shown (made while the screen holds still): the frames composed
    // meanwhile build, a budget of pixels each, the rasterisations its first frame needs, so that
    // frame mostly blits (the window's composer calls drawPreparing). Ends when any scene runs.
    void prepareScene(const Ref<Scene>& s);
    bool isPreparing() const { return preparing_ && !prepared_; }
    // Walks the scene being prepared in a renderer set to prepareOnly; once the renderer says
    // nothing is left, the scene counts as prepared.
    void drawPreparing(Renderer& r, const AffineTransform& designToPixels);
    // Nodes that animate without actions (particles) keep the frame live.
    void addLiveNode(Node* n);
    void removeLiveNode(Node* n);

    // Called when a node is destroyed.
    void forgetNode(Node* n);

    // Modal input: while the topmost modal node runs, new touches and keys reach only the
    // listeners of that node and its subtree (dialogs drawn over the scene).
    void pushModal(Node* n);
    void popModal(Node* n);

  private:
    Director();
    void setNextScene();
    struct Listener {
        int id;
        Node* node;
        TouchListener touch;
        KeyListener key;
    };
    bool listenerActive(const Listener& l) const;

    Scheduler scheduler_;
    ActionManager actions_;
    std::vector<Ref<Scene>> stack_;
    Ref<Scene> running_;
    Ref<Scene> next_;
    bool nextIsPop_ = false, nextCleansOld_ = true;
    bool ended_ = false, paused_ = false, dirty_ = true;
    Size frame_{960, 640}, design_{960, 640};
    TargetPlatform platform_ = TargetPlatform::Desktop;
    double totalTime_ = 0;
    unsigned long frames_ = 0, sceneChanges_ = 0;
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
    int touchOwner_ = 0;
    bool touchDown_ = false;
    Touch touch_;
    std::vector<Node*> liveNodes_;
    Ref<Scene> preparing_;
    bool prepared_ = false;
    bool fading_ = false;
    float fadeTime_ = 0, fadeElapsed_ = 0;
    std::function<void()> fadeDone_;
    std::vector<Node*> modal_;
};

} // namespace eng
