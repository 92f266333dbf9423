#pragma once

// What the rules engine takes from the platform layer, gathered in one place.

namespace plat {
class Sprite;
}

// A 2-D point of the rules records (positions, seat anchors).
struct ZeltoVec2 {
    float x = 0.0f;
    float y = 0.0f;
    ZeltoVec2() = default;
    ZeltoVec2(float x, float y) : x(x), y(y) {}
    bool operator==(const ZeltoVec2& o) const { return x == o.x && y == o.y; }
};

// The platform's printf-style log (constant format strings only).
void zeltoLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
