// Reaches up to the application.
#include "engine/Node.h"
#include "app/Profile.h"
