#include "app/GameInfo.h"
