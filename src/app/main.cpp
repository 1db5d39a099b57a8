// Until the home scene exists the game shows the engine's test scene.
#include "engine/Director.h"
#include "engine/backend/Runner.h"
#include "engine/backend/TestScene.h"

int main(int argc, char** argv) {
    eng::backend::RunHooks hooks;
    hooks.start = [](eng::backend::Application&, const eng::backend::RunOptions&) {
        auto& d = eng::Director::getInstance();
        d.setDesignResolutionSize(d.getFrameSize());
        d.runScene(eng::backend::createTestScene());
    };
    return eng::backend::run(argc, argv, hooks);
}
