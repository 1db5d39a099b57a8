#pragma once
// A paginated scroll layer whose container holds pages of tools, each with an optional shadow.
#include <optional>
#include <vector>

#include "framework/ScrollLayer.h"
#include "framework/SpriteLayer.h"
#include "framework/ToolLayer.h"

class BenchLayer : public ScrollLayer {
  public:
    // A tool's shadow is the container child tagged kShadowTagOffset + the tool's tag.
    static constexpr int kShadowTagOffset = 246800000;

    static eng::Ref<BenchLayer> create(float width, float height, int pages);

    // (x, y): lower-left corner of the tool within its page; the shadow's corner defaults to it.
    virtual void addTool(const eng::Ref<ToolLayer>& tool, int tag, int page, float x, float y, int z,
                         const SpriteSource& shadow = {}, std::optional<float> shadowX = {},
                         std::optional<float> shadowY = {});
    // The index-th tool of a page, from 1; null beyond the last.
    ToolLayer* getTool(int page, int index) const;
    // The container child with that tag.
    ToolLayer* getTool(int tag) const;
    void toggleToolShadow(int tag, bool visible);
    int getPageCount() const { return int(toolPages_.size()); }

  protected:
    BenchLayer() = default;
    // The steps of create on a bench made by a derived class.
    void initBench(float width, float height, int pages);
    // The container owns the tools; a page counts only those still in it. The references
    // keep a removed tool's address from being reused by another tool while it is listed.
    std::vector<std::vector<eng::Ref<ToolLayer>>> toolPages_;
};
