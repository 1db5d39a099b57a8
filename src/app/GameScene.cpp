/*
 * Creates game scenes and lends out the running one's handler field, a pointer valid only while
 * that scene lives.
 */
#include "app/GameScene.h"

#include "engine/Director.h"

eng::Ref<GameScene> GameScene::create() { return eng::Ref<GameScene>(new GameScene); }

std::function<void(const std::string&)>* runningSceneAdHandler() {
    auto* d = eng::Director::peekInstance();
    if (!d) return nullptr;
    auto* s = dynamic_cast<GameScene*>(d->getRunningScene());
    return s ? &s->AD_EVENT_HANDER : nullptr;
}
