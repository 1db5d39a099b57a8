#pragma once
// What the frame benchmarks share: wall-clock spans, the median of samples, and the application's
// composition of the running scene into a frame.
#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Director.h"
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

} // namespace benchsupport
