#include "platform/sdl/Renderer.h"

#include <SDL_image.h>

#include <stdexcept>

namespace {
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }
}  // namespace

Renderer::Renderer(const RendererOptions& options) : headless_(options.headless) {
    if (options.width <= 0 || options.height <= 0) throw std::invalid_argument("the screen needs a positive size");
    width_ = options.width;
    height_ = options.height;
    if (headless_) {
        // The software renderer needs some surface to stand on; every frame goes to the screen target.
        headlessBacking_ = CreateRgbaSurface(1, 1);
        renderer_.reset(SDL_CreateSoftwareRenderer(headlessBacking_.get()));
        if (!renderer_) Fail("cannot create the software renderer");
    } else {
        window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!window_) Fail("cannot open the window");
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
        if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        if (!renderer_) Fail("cannot create a renderer for the window");
        SDL_GetRendererOutputSize(renderer_.get(), &width_, &height_);
    }
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    software_ = RendererName() == "software";
    CreateScreenTarget();
}

Renderer::~Renderer() {
    // Textures belong to the renderer: release them before it.
    screen_.reset();
    scaled_ = ScaledCopyCache();
    renderer_.reset();
}

std::string Renderer::RendererName() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_.get(), &info);
    return info.name ? info.name : "";
}

void Renderer::CreateScreenTarget() {
    screen_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_));
    if (!screen_) Fail("cannot create the screen target");
    SDL_SetRenderTarget(renderer_.get(), screen_.get());
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
}

void Renderer::Resize(int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("the screen needs a positive size");
    if (headless_) {
        width_ = width;
        height_ = height;
        CreateScreenTarget();
    } else {
        SDL_SetWindowSize(window_.get(), width, height);
        RefreshSize();
    }
}

bool Renderer::RefreshSize() {
    if (headless_) return false;
    int width = 0, height = 0;
    // The window's size: while the screen target is bound, SDL answers with the target's.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_.get());
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    SDL_SetRenderTarget(renderer_.get(), target);
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return false;
    width_ = width;
    height_ = height;
    CreateScreenTarget();
    return true;
}

void Renderer::BeginFrame(SDL_Color clear) {
    scaled_.EndFrame();
    SDL_SetRenderTarget(renderer_.get(), screen_.get());
    SDL_SetRenderDrawColor(renderer_.get(), clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_.get());
}

int Renderer::Draw(DrawList& list, RenderTarget* target) {
    if (target) target->BeginDrawing();
    int calls = list.Submit(renderer_.get(), software_, software_ ? &scaled_ : nullptr);
    if (target) target->EndDrawing();
    return calls;
}

void Renderer::EndFrame() {
    if (headless_) return;
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_RenderCopy(renderer_.get(), screen_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
    SDL_SetRenderTarget(renderer_.get(), screen_.get());
}

SurfacePtr Renderer::ReadPixels() const {
    SurfacePtr pixels = CreateRgbaSurface(width_, height_);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_.get());
    SDL_SetRenderTarget(renderer_.get(), screen_.get());
    int result = SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch);
    SDL_SetRenderTarget(renderer_.get(), previous);
    if (result != 0) Fail("cannot read the screen");
    return pixels;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) const {
    try {
        SurfacePtr pixels = ReadPixels();
        // The screen is opaque; saving it without alpha keeps the files small and comparable.
        SurfacePtr opaque(SDL_ConvertSurfaceFormat(pixels.get(), SDL_PIXELFORMAT_RGB24, 0));
        if (!opaque) Fail("cannot convert the screen");
        if (IMG_SavePNG(opaque.get(), path.c_str()) != 0) {
            if (error) *error = "cannot write " + path + ": " + IMG_GetError();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}
