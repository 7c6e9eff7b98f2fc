#include "missions/PlayerStoryScript.h"
