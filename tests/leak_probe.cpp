// Leaks one engine node on purpose. Under the sanitizer run it must fail: it proves that leak
// checking is on and that the suppressions do not cover the game's own objects.
#include "engine/Node.h"

int main() {
    eng::Ref<eng::Node> node = eng::Node::create();
    node->retain(); // a reference nobody gives back
    node.reset();
    return 0;
}
