// Only the standard library and its own folder.
#include <string>
#include "render/Local.h"
