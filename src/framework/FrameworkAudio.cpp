/*
 * Passes an effect file to the audio engine, dropping empty names.
 */
#include "framework/FrameworkAudio.h"

#include "engine/audio/AudioEngine.h"

void playFrameworkEffect(const std::string& file) {
    if (file.empty()) return;
    eng::AudioEngine::getInstance().playEffect(file, false);
}
