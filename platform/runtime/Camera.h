#pragma once
// Camera: how one drawing layer's world is seen on the screen (orthographic).
// `position` is the world point shown at the centre of the viewport; `pixelsPerUnit` is the
// zoom. With `yUp` world y grows upwards (the table); without it world y grows downwards like
// screen pixels (the user interface, whose default camera shows world = screen pixels once the
// scene knows the screen size). The drawer (platform/sdl) clears the screen with the first
// enabled camera's clearColor when `clear` is set, and draws into `renderTarget` instead of the
// screen when it names one (a keep-the-drawing surface sets `clear` false).
#include <string>

#include "platform/runtime/Math.h"

namespace solitaire::rt {

struct Camera {
    std::string name;
    bool enabled = true;
    Vec2 position{};
    float pixelsPerUnit = 1;
    bool yUp = true;
    Rect viewport{};  // in screen pixels; zero width or height: the whole screen
    bool clear = true;
    Color clearColor = Color::Black();
    std::string renderTarget;  // empty: the screen

    Rect ViewportOn(Vec2 screenSize) const {
        return viewport.w > 0 && viewport.h > 0 ? viewport : Rect{0, 0, screenSize.x, screenSize.y};
    }
    Vec2 WorldToScreen(Vec2 world, Vec2 screenSize) const {
        const Rect vp = ViewportOn(screenSize);
        const float sx = (world.x - position.x) * pixelsPerUnit;
        const float sy = (world.y - position.y) * pixelsPerUnit * (yUp ? -1.f : 1.f);
        return {vp.x + vp.w / 2 + sx, vp.y + vp.h / 2 + sy};
    }
    Vec2 ScreenToWorld(Vec2 screen, Vec2 screenSize) const {
        const Rect vp = ViewportOn(screenSize);
        const float sx = (screen.x - vp.x - vp.w / 2) / pixelsPerUnit;
        const float sy = (screen.y - vp.y - vp.h / 2) / pixelsPerUnit * (yUp ? -1.f : 1.f);
        return {position.x + sx, position.y + sy};
    }
    // World to screen as an affine map (for drawing).
    Affine2 ViewMatrix(Vec2 screenSize) const {
        const Rect vp = ViewportOn(screenSize);
        const float ys = yUp ? -pixelsPerUnit : pixelsPerUnit;
        return Affine2{pixelsPerUnit, 0, 0, ys, vp.x + vp.w / 2 - position.x * pixelsPerUnit,
                       vp.y + vp.h / 2 - position.y * ys};
    }
};

}  // namespace solitaire::rt
