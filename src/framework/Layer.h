#pragma once
// The base of every touchable node: builds children from layout entries, dispatches touches
// down a tree of layers by priority with one touch holder, and maps node events onto
// overridable operations.
#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/Action.h"
#include "engine/Input.h"
#include "native/Language.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class Layer;
class ButtonLayer;

// What the Android back key asks before the game ends.
inline constexpr const char* kQuitQuestion =
    N_("Are you sure you want to quit the game? Your current progress will be lost.");

// The priority that marks the touch holder of a layer's responder list.
inline constexpr int MAX_TOUCH_PRIORITY = 99999999;

// A touch-began handler. It may answer a bool, or nothing, which counts as taking the touch.
class TouchBeganHandler {
  public:
    TouchBeganHandler() = default;
    TouchBeganHandler(std::nullptr_t) {}
    template <class F>
        requires(std::invocable<F&, Layer*, float, float> &&
                 !std::same_as<std::decay_t<F>, TouchBeganHandler> && !std::same_as<std::decay_t<F>, std::nullptr_t>)
    TouchBeganHandler(F f) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, Layer*, float, float>>)
            fn_ = [f = std::move(f)](Layer* l, float x, float y) mutable { f(l, x, y); return true; };
        else
            fn_ = [f = std::move(f)](Layer* l, float x, float y) mutable { return bool(f(l, x, y)); };
    }
    explicit operator bool() const { return bool(fn_); }
    bool operator()(Layer* l, float x, float y) const { return fn_(l, x, y); }

  private:
    std::function<bool(Layer*, float, float)> fn_;
};
using TouchHandler = std::function<void(Layer*, float, float)>;
using TapHandler = std::function<void(Layer*)>;
using ClickHandler = std::function<void(ButtonLayer*)>;

// Value of one entry of a layout's attributes table.
using AttributeValue = std::variant<bool, int, double, std::string, eng::Vec2, eng::Size, eng::Rect,
                                    TouchBeganHandler, TouchHandler, TapHandler, ClickHandler>;
struct Attribute {
    std::string name;
    AttributeValue value;
};

// Declarative description of one child of a layer.
struct LayoutEntry {
    std::string className;                      // "class": resolved through Layer::registerClass
    std::optional<std::string> image;           // sprite image file
    std::optional<std::string> spriteFrameName; // used when no image is given
    std::optional<float> width, height;         // content size when both are given
    float x = 0, y = 0;                         // lower-left corner of the unscaled box
    std::optional<eng::Color3B> color;
    std::optional<bool> visible;
    std::optional<float> scale;
    std::optional<int> tag; // missing: logged, child still added
    int z = 0;
    int touch = -1; // < 0: shown only; >= 0: responder with that priority
    std::vector<Attribute> attributes;
    std::vector<LayoutEntry> layout; // laid out into the child
};

class Layer : public eng::Node {
  public:
    static eng::Ref<Layer> create();
    ~Layer() override;

    // Class registry for layout entries. The framework registers its own classes.
    using Factory = std::function<eng::Ref<Layer>()>;
    static void registerClass(const std::string& name, Factory f);
    static eng::Ref<Layer> createByClassName(const std::string& name); // null when unknown

    // --- fields -----------------------------------------------------------------------
    bool isTouchEnabled = false;
    bool swallowTouch = true;
    float touchHitScaleX = 1, touchHitScaleY = 1;
    eng::Vec2 moveTouchOffset;
    bool touchThroughTransparent = false;
    bool touchThroughTransparentStrict = false;
    bool touchHasBegan = false;
    int oldTouchPriority = 0;
    TouchBeganHandler touchBeganHandler;
    TouchHandler touchMovedHandler, touchEndedHandler;
    TapHandler tapHandler;

    // --- touch operations (world coordinates) -------------------------------------------
    virtual bool touchHit(float x, float y);
    // Whether a world point lies in the hit box (content box, hit scales and offset), whatever
    // the layer's touch state.
    bool hitBoxContains(float x, float y) const;
    virtual bool onTouch(eng::TouchPhase phase, float x, float y);
    virtual bool onTouchBegan(float x, float y);
    virtual void onTouchMoved(float x, float y);
    virtual void onTouchEnded(float x, float y);

    // --- responder list -----------------------------------------------------------------
    void addToTouchResponders(Layer* layer);
    void removeFromTouchResponders(Layer* layer);
    void removeAllTouchResponders();
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void reorderTouchResponders();
    const std::vector<Layer*>& getTouchResponders() const { return touchResponders_; }
    // The layer whose responder list holds (or last held) this one; none once it is gone.
    Layer* getTouchDispatcher() const;

    // --- platform input and other operations ----------------------------------------------
    void enableTouchDispatching(bool on);
    // While suspended (each suspend undone by one resume) the layer refuses every new touch, so
    // nothing under it takes one; a touch already in progress goes on to its end.
    void suspendTouchDispatch();
    void resumeTouchDispatch();
    bool isTouchDispatchSuspended() const { return dispatchSuspended_ > 0; }
    void layout(const std::vector<LayoutEntry>& entries);
    static void setGlobalTouchIntercepted(bool flag);
    static bool isGlobalTouchIntercepted();
    void enableKeypadHandling(bool on);
    // Runs an action during which the layer cannot become a touch holder, from this moment on.
    eng::Action* runActionSafe(const eng::Ref<eng::FiniteTimeAction>& action);
    // Sets isTouchEnabled so that a running safe action does not undo it when it ends: while
    // one runs, the value becomes the one that action gives back.
    void setTouchEnabledPastSafeAction(bool on);

    // Sets a named field (layout attributes). Subclasses add their own names and chain up.
    // Unknown names and mismatched value types are logged and ignored.
    virtual bool setAttribute(const std::string& name, const AttributeValue& value);

    // --- node events ------------------------------------------------------------------------
    // onEnter / onExit are the engine's; overrides call the base. The other three do nothing here.
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    virtual void onEnterTransitionFinish() {}
    virtual void onExitTransitionStart() {}
    virtual void onCleanup() {}

  protected:
    Layer();
    // Gives a class's own sprite from a layout entry to the child (sprite and button layers).
    virtual void applyLayoutSprite(const eng::Ref<eng::Sprite>& sprite) { (void)sprite; }
    // What the class shows when the picture at the path cannot be made: nothing, except for a
    // button, which must still stand and take taps.
    virtual eng::Ref<eng::Sprite> pictureStandIn(const std::string& path) {
        (void)path;
        return nullptr;
    }

    // True while onTouchEnded runs for a cancelled touch (the finger did not lift).
    bool touchCancelled_ = false;
    int touchPriority_ = 0;
    std::vector<Layer*> touchResponders_; // not owning: the scene graph owns them
    Layer* touchDispatcher_ = nullptr;
    unsigned long responderSeq_ = 0; // when it was last registered: the later comes first

  private:
    // A responder taken off a list while it holds a touch gets its old priority back.
    void dropHolderPriority();
    int dispatchSuspended_ = 0;
    void dispatchEvent(eng::TouchPhase phase, float x, float y);
    eng::Ref<eng::Action> safeAction_;
    std::optional<bool> safeSavedTouch_;
    int touchListenerId_ = 0;
    int keyListenerId_ = 0;
};

// Typed access to an attribute value (numbers convert between int and real); logs and
// answers nothing on a type mismatch.
void logAttributeMismatch(const std::string& name);
template <class T> std::optional<T> attributeAs(const std::string& name, const AttributeValue& v) {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, int>) {
        if (auto* i = std::get_if<int>(&v)) return T(*i);
        if (auto* d = std::get_if<double>(&v)) return T(*d);
    } else {
        if (auto* p = std::get_if<T>(&v)) return *p;
    }
    logAttributeMismatch(name);
    return std::nullopt;
}
// Sets a field from an attribute value of its type (numbers convert); a mismatch is logged and
// leaves the field as it was. Answers that the name was known.
template <class T> bool assignAttribute(const std::string& name, const AttributeValue& v, T& field) {
    if (auto x = attributeAs<T>(name, v)) field = *x;
    return true;
}
