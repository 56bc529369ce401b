#pragma once
#include "platform/sdl/SdlHandles.h"

namespace solitaire {

// An off-screen picture a layer can be drawn into. A target that keeps its drawing is not cleared
// when a frame starts drawing into it, so every frame paints over the earlier ones (the trails of
// the bouncing win cards); it is cleared once when created, resized or explicitly cleared.
class RenderTarget {
public:
    RenderTarget(SDL_Renderer* renderer, int width, int height, bool keepDrawing);

    SDL_Texture* Texture() const { return texture_.get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool KeepsDrawing() const { return keepDrawing_; }
    void SetKeepsDrawing(bool keep) { keepDrawing_ = keep; }

    // A new picture of the new size, cleared to transparent, when the size differs.
    void Resize(int width, int height);
    void Clear(SDL_Color color = {0, 0, 0, 0});

    // Makes this the renderer's target; clears it first unless it keeps its drawing.
    void BeginDrawing(SDL_Color clearColor = {0, 0, 0, 0});
    // Restores the target that was current before BeginDrawing.
    void EndDrawing();

private:
    SDL_Renderer* renderer_;
    int width_ = 0;
    int height_ = 0;
    bool keepDrawing_;
    TexturePtr texture_;
    SDL_Texture* previous_ = nullptr;
};

}  // namespace solitaire
