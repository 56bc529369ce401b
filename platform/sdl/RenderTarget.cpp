/*
 * Draws into an SDL texture by swapping the renderer's current target: BeginDrawing saves the old
 * one and EndDrawing puts it back, so the two calls must come in pairs.
 */
#include "platform/sdl/RenderTarget.h"

#include <stdexcept>
#include <string>

namespace solitaire {

RenderTarget::RenderTarget(SDL_Renderer* renderer, int width, int height, bool keepDrawing)
    : renderer_(renderer), keepDrawing_(keepDrawing) {
    Resize(width, height);
}

void RenderTarget::Resize(int width, int height) {
    // An equal size leaves the kept drawing untouched; the texture_ test lets the constructor's
    // first call through.
    if (texture_ && width == width_ && height == height_) return;
    if (width <= 0 || height <= 0) throw std::invalid_argument("a render target needs a positive size");
    TexturePtr texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!texture) throw std::runtime_error(std::string("cannot create a render target: ") + SDL_GetError());
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Shown one to one on the screen: nearest pixels, no smoothing between frames' copies.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    // Replaced only once creation has succeeded, so a throw above leaves the old picture and size
    // intact.
    texture_ = std::move(texture);
    width_ = width;
    height_ = height;
    // A new texture's contents are undefined, and BeginDrawing would not clear them when
    // keepDrawing_ is set.
    Clear();
}

void RenderTarget::Clear(SDL_Color color) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture_.get());
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, previous);
}

void RenderTarget::BeginDrawing(SDL_Color clearColor) {
    // Only one target is remembered: a second BeginDrawing before EndDrawing would overwrite it.
    previous_ = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture_.get());
    if (!keepDrawing_) {
        SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        SDL_RenderClear(renderer_);
    }
}

void RenderTarget::EndDrawing() {
    SDL_SetRenderTarget(renderer_, previous_);
    previous_ = nullptr;
}

}  // namespace solitaire
