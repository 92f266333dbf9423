#pragma once

// What the rules engine takes from the platform layer, gathered in one place.

#include "platform/Geometry.h"

namespace plat {
class Sprite;
}

// A 2-D point of the rules records (positions, seat anchors).
using ZeltoVec2 = plat::Vec2;

// The platform's printf-style log (constant format strings only).
void zeltoLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
