// A scene may use every layer.
#include "app/loading/Downward.h"
#include "game/Data.h"
