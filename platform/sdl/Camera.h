#pragma once
#include <SDL.h>

// Maps one layer's world units to screen pixels. The table and the user interface each have
// their own camera, so the table can be zoomed to the screen's shape while the interface stays
// in pixels. World y grows upwards when yUp is set (the table's convention), downwards otherwise.
struct Camera {
    SDL_FPoint center{0, 0};     // world point shown at the middle of the viewport
    float pixelsPerUnit = 1.0f;  // zoom
    bool yUp = false;
    SDL_Rect viewport{0, 0, 0, 0};  // screen pixels this camera draws into

    SDL_FPoint WorldToScreen(SDL_FPoint world) const {
        float sx = viewport.x + viewport.w * 0.5f + (world.x - center.x) * pixelsPerUnit;
        float dy = (world.y - center.y) * pixelsPerUnit;
        float sy = viewport.y + viewport.h * 0.5f + (yUp ? -dy : dy);
        return {sx, sy};
    }
    SDL_FPoint ScreenToWorld(SDL_FPoint screen) const {
        float wx = center.x + (screen.x - viewport.x - viewport.w * 0.5f) / pixelsPerUnit;
        float dy = (screen.y - viewport.y - viewport.h * 0.5f) / pixelsPerUnit;
        return {wx, center.y + (yUp ? -dy : dy)};
    }
    // A user-interface camera: world units are pixels, origin at the top left.
    static Camera Pixels(int width, int height) {
        return Camera{{width * 0.5f, height * 0.5f}, 1.0f, false, {0, 0, width, height}};
    }
};
