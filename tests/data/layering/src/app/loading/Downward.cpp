// Reaches down to every layer below it.
#include "native/Upward.h"
#include <framework/Layer.h>
#include "../engine/render/Plain.h"
