// The framework's own classes for layout entries.
#include "framework/BenchLayer.h"
#include "framework/ButtonLayer.h"
#include "framework/Layer.h"
#include "framework/ScratchLayer.h"
#include "framework/ScrollLayer.h"
#include "framework/SpriteLayer.h"
#include "framework/ToolLayer.h"

// Called by ensureFrameworkClasses before the first registration or lookup, so a class registered
// later under one of these names replaces the entry made here. The factories pass no arguments; a
// ButtonLayer starts without sprites and gets its picture through applyLayoutSprite.
void registerFrameworkClasses() {
    Layer::registerClass("Layer", [] { return Layer::create(); });
    Layer::registerClass("SpriteLayer", [] { return eng::Ref<Layer>(SpriteLayer::create()); });
    Layer::registerClass("ButtonLayer", [] { return eng::Ref<Layer>(ButtonLayer::create()); });
    Layer::registerClass("ToolLayer", [] { return eng::Ref<Layer>(ToolLayer::create()); });
    Layer::registerClass("ScrollLayer", [] { return eng::Ref<Layer>(ScrollLayer::create()); });
    Layer::registerClass("ScratchLayer", [] { return eng::Ref<Layer>(ScratchLayer::create()); });
}
