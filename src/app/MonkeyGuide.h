#pragma once
// What the travelling monkey may aim at in the running scene: the controls a player can see —
// buttons (menu arrows, bench buttons, popup buttons), icons of an open list, tools that can be
// dragged (towards the middle of the screen, where the girl and the tray stand) — and, while a
// native question is up, only the answers that keep the game running ("Cancel" to quitting).
#include "engine/backend/Monkey.h"

namespace G {
eng::backend::MonkeyView monkeyView();
}
