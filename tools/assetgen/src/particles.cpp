// Particle descriptions in the particle-designer keys the engine reads; textures lie beside
// them ("particles/star.png" ...), drawn by pParticleTex.
#include "painters.h"

#include <cstdio>
#include <map>
#include <string>

namespace ag {

// Produces the text of particle emitter descriptions as property lists. A job's number indexes
// this table for the texture and also selects the case in describe(), so the order here and the
// cases there must change together. describe() starts from the defaults of base() and overrides
// what its effect needs, and particlePlist() prints the resulting map and adds the texture name.
const ParticleDef kParticles[] = {
    {"particles/starlight.plist", "star.png"},        {"particles/littlestar.plist", "littlestar.png"},
    {"particles/blue-bubble.plist", "bubble.png"},    {"particles/pink-bubble.plist", "bubble.png"},
    {"particles/green-bubble.plist", "bubble.png"},   {"particles/purple-bubble.plist", "bubble.png"},
    {"particles/dressblink.plist", "blink.png"},      {"particles/dressblink-ipad.plist", "blink.png"},
};
const unsigned kParticleCount = sizeof(kParticles) / sizeof(kParticles[0]);

namespace {

using Values = std::map<std::string, double>;

// Writes four keys from one prefix: "startColor" gives startColorRed, startColorGreen,
// startColorBlue and startColorAlpha. Values already stored under those keys are replaced, which
// is how an effect overrides the zero variances from base().
void colour(Values& v, const char* prefix, Rgb c, double a) {
    const std::string p = prefix;
    v[p + "Red"] = c.r;
    v[p + "Green"] = c.g;
    v[p + "Blue"] = c.b;
    v[p + "Alpha"] = a;
}

// Defaults shared by the effects. Particle count, lifespan, speed, start and finish sizes and the
// two main colours are not set here, so each case of describe() has to supply them.
Values base() {
    Values v;
    v["emitterType"] = 0;
    // A negative duration keeps the emitter running until it is stopped.
    v["duration"] = -1;
    v["blendFuncSource"] = 770; // source alpha
    v["blendFuncDestination"] = 1; // additive glow
    v["angle"] = 90;
    v["angleVariance"] = 20;
    v["gravityx"] = 0;
    v["gravityy"] = 0;
    v["radialAcceleration"] = 0;
    v["radialAccelVariance"] = 0;
    v["tangentialAcceleration"] = 0;
    v["tangentialAccelVariance"] = 0;
    v["rotationStart"] = 0;
    v["rotationStartVariance"] = 180;
    v["rotationEnd"] = 0;
    v["rotationEndVariance"] = 180;
    v["sourcePositionx"] = 0;
    v["sourcePositiony"] = 0;
    v["sourcePositionVariancex"] = 0;
    v["sourcePositionVariancey"] = 0;
    v["startParticleSizeVariance"] = 0;
    v["finishParticleSizeVariance"] = 0;
    v["particleLifespanVariance"] = 0;
    v["speedVariance"] = 0;
    colour(v, "startColorVariance", {0, 0, 0}, 0);
    colour(v, "finishColorVariance", {0, 0, 0}, 0);
    return v;
}

// k is an index into kParticles. Entries 6 and 7 have no case of their own and fall to the
// default.
Values describe(int k) {
    Values v = base();
    switch (k) {
    case 0: // starlight: slow twinkling stars drifting about the title
    case 1: // littlestar: many small glints
        v["maxParticles"] = k == 0 ? 24 : 60;
        v["particleLifespan"] = k == 0 ? 2.2 : 1.6;
        v["particleLifespanVariance"] = 0.8;
        v["sourcePositionVariancex"] = 300;
        v["sourcePositionVariancey"] = 120;
        v["speed"] = 14;
        v["speedVariance"] = 10;
        // 180 either side of the base angle of 90 covers the full circle, so the stars drift in
        // every direction.
        v["angleVariance"] = 180;
        v["startParticleSize"] = k == 0 ? 46 : 18;
        v["startParticleSizeVariance"] = k == 0 ? 16 : 8;
        v["finishParticleSize"] = k == 0 ? 10 : 4;
        v["rotatePerSecond"] = 0;
        v["rotationEnd"] = 180;
        colour(v, "startColor", k == 0 ? hex(0xfff4b0) : hex(0xffffff), 1);
        colour(v, "startColorVariance", {0.1, 0.1, 0.2}, 0);
        // The finish alpha of 0 against a start of 1 makes the stars fade out while they shrink.
        colour(v, "finishColor", k == 0 ? hex(0xffb0e0) : hex(0xfff0a0), 0);
        break;
    case 2: case 3: case 4: case 5: { // bubbles rising from a tap
        // In the table's order for entries 2 to 5, hence k - 2: the green bubble is entry 4 and
        // takes c[2].
        const Rgb c[4] = {hex(0x7cc8ff), hex(0xff9ed2), hex(0x8ee89a), hex(0xc6a0ff)};
        // One minus source alpha: ordinary blending in place of the additive glow, so overlapping
        // bubbles do not burn towards white.
        v["blendFuncDestination"] = 771;
        v["maxParticles"] = 18;
        v["particleLifespan"] = 1.4;
        v["particleLifespanVariance"] = 0.4;
        v["sourcePositionVariancex"] = 40;
        v["sourcePositionVariancey"] = 10;
        v["speed"] = 90;
        v["speedVariance"] = 40;
        // Narrows the directions to a fan from 55 to 125 degrees.
        v["angleVariance"] = 35;
        v["gravityy"] = 30;
        v["startParticleSize"] = 30;
        v["startParticleSizeVariance"] = 14;
        v["finishParticleSize"] = 44;
        v["finishParticleSizeVariance"] = 10;
        // Cancels the random turn of up to 180 degrees set in base(), so the bubbles keep their
        // texture upright.
        v["rotationStartVariance"] = 0;
        v["rotationEndVariance"] = 0;
        colour(v, "startColor", c[k - 2], 0.9);
        colour(v, "finishColor", lighter(c[k - 2], 0.3), 0);
        break;
    }
    default: { // dress blink: sparkles over the girl for as long as the scene lets them run
        // Entry 7 is the "-ipad" file: the same effect with more and larger sparkles over a wider
        // area.
        const bool tablet = k == 7;
        v["maxParticles"] = tablet ? 90 : 70;
        v["particleLifespan"] = 0.9;
        v["particleLifespanVariance"] = 0.3;
        v["sourcePositionVariancex"] = tablet ? 200 : 160;
        v["sourcePositionVariancey"] = tablet ? 340 : 300;
        v["speed"] = 40;
        v["speedVariance"] = 30;
        v["angleVariance"] = 180;
        v["startParticleSize"] = tablet ? 44 : 36;
        v["startParticleSizeVariance"] = 14;
        v["finishParticleSize"] = 6;
        v["rotatePerSecond"] = 90;
        colour(v, "startColor", hex(0xffffff), 1);
        colour(v, "startColorVariance", {0.1, 0.2, 0.1}, 0);
        colour(v, "finishColor", hex(0xffd0f0), 0);
        break;
    }
    }
    return v;
}

} // namespace

// The job's number is used unchecked as an index, so it must be below kParticleCount.
std::string particlePlist(const Job& job) {
    const int k = job.e->arg;
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    char buf[128];
    // The map iterates in key order, so the same values give the same text on each run.
    for (const auto& [key, value] : describe(k)) {
        // Four significant digits are enough for these values: 770 and 0.1 print unchanged. The
        // buffer holds one entry at a time, and a much longer key would be cut off by snprintf.
        std::snprintf(buf, sizeof buf, "\t<key>%s</key>\n\t<real>%.4g</real>\n", key.c_str(), value);
        s += buf;
    }
    s += "\t<key>textureFileName</key>\n\t<string>";
    s += kParticles[k].texture;
    s += "</string>\n</dict>\n</plist>\n";
    return s;
}

} // namespace ag
