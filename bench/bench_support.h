#pragma once
// What the frame benchmarks share: wall-clock spans, the median of samples, and the application's
// composition of the running scene into a frame.
#include <algorithm>
#include <chrono>
#include <vector>

#include "app/Global.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/render/Renderer.h"

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The application's compose: letterbox bars, then the scene at the target's size.
inline void compose(eng::Texture& frame) {
    auto& d = eng::Director::getInstance();
    eng::Renderer r(frame);
    r.clear(eng::Color4B{0, 0, 0, 255});
    d.drawScene(r, d.designToTarget(frame.getPixelsWide(), frame.getPixelsHigh()));
}

inline constexpr float kDt = 1.f / 60;

// A tablet (frame 1536 x 2048, canvas 768 x 1024) over the generated resource tree, log quiet.
inline void tabletDevice() {
    eng::setLogToStderr(false);
    eng::Director::reset();
    G::resetProfile();
    auto& d = eng::Director::getInstance();
    d.setFrameSize(eng::Size(1536, 2048));
    G::computeDeviceProfile();
    const eng::Size design = G::chooseDesignSize();
    G::setDesignResolutionSize(design.width, design.height);
    auto& fu = eng::FileUtils::getInstance();
    fu.setResourceRoot(CAFE_RES_DIR);
    fu.setSearchPaths({"assets/iPhone"});
}

inline void steps(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance().step(kDt);
}

inline eng::Vec2 centreOf(eng::Node* n) {
    const eng::Size s = n->getContentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

inline void tap(eng::Vec2 p) {
    auto& d = eng::Director::getInstance();
    d.dispatchTouch(eng::TouchPhase::Began, p);
    d.dispatchTouch(eng::TouchPhase::Ended, p);
}

} // namespace benchsupport
