#include "framework/FrameworkAudio.h"

#if __has_include("engine/audio/AudioEngine.h")
#include "engine/audio/AudioEngine.h"
#define CAFE_HAVE_AUDIO 1
#else
#include "engine/Log.h"
#endif

void playFrameworkEffect(const std::string& file) {
    if (file.empty()) return;
#ifdef CAFE_HAVE_AUDIO
    eng::AudioEngine::getInstance().playEffect(file);
#else
    eng::log("[framework] audio engine not built in; effect \"%s\" not played", file.c_str());
#endif
}
