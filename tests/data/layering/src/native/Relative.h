// Reaches up to a scene by a relative path.
#include "../scenes/home/Home.h"
