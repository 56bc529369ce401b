#include "platform/sdl/Renderer.h"

#include <SDL_image.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace solitaire {

namespace {
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

// An SDL stream that collects what is written to it, so the encoded picture can be written to
// its file with every error seen (SDL's file stream does not report a failed final write).
SDL_RWops* CollectingStream(std::vector<unsigned char>& bytes) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &bytes;
    stream->size = [](SDL_RWops* s) -> Sint64 { return Sint64(static_cast<std::vector<unsigned char>*>(s->hidden.unknown.data1)->size()); };
    stream->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
        // Only telling the position (the end) is needed by an encoder that writes straight on.
        if (offset != 0 || whence == RW_SEEK_SET) return SDL_SetError("the stream cannot seek");
        return Sint64(static_cast<std::vector<unsigned char>*>(s->hidden.unknown.data1)->size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<unsigned char>*>(s->hidden.unknown.data1);
        const auto* from = static_cast<const unsigned char*>(data);
        out->insert(out->end(), from, from + size * count);
        return count;
    };
    stream->close = [](SDL_RWops* s) -> int {
        SDL_FreeRW(s);
        return 0;
    };
    return stream;
}

// Writes the whole file, reporting the first error, the one of the final flush and close included.
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int failure = written ? 0 : errno;
    if (std::fflush(file) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (written) return true;
    if (error) *error = "cannot write " + path + ": " + std::strerror(failure ? failure : EIO);
    // A regular file left half written would pass for a picture; a device (a full disk's
    // stand-in /dev/full) is not ours to remove.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
    return false;
}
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
        const WindowRenderer choice = ChooseWindowRenderer(options.renderer);
        OpenWindow(options, choice);
        if (choice == WindowRenderer::Automatic && !software_ && DrawsWithoutGpu()) {
            // The accelerated renderer turned out to be a software rasteriser behind OpenGL: SDL's
            // own software renderer draws the same pictures for a fraction of the work and memory.
            renderer_.reset();
            window_.reset();
            OpenWindow(options, WindowRenderer::Software);
        }
        SDL_Point size = WindowOutputSize();
        width_ = size.x;
        height_ = size.y;
    }
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    software_ = RendererName() == "software";
    CreateScreenTarget();
}

void Renderer::OpenWindow(const RendererOptions& options, WindowRenderer choice) {
    window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) Fail("cannot open the window");
    if (choice != WindowRenderer::Software)
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
    // SDL backs a software renderer's window with an OpenGL texture unless told not to: that
    // would bring back the very rasteriser (and its start-up and memory) the choice avoids.
    // The window system's own shared-memory pictures take the pixels instead.
    if (!renderer_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) Fail("cannot create a renderer for the window");
    software_ = RendererName() == "software";
}

bool Renderer::DrawsWithoutGpu() const {
    const std::string name = RendererName();
    if (name.rfind("opengl", 0) != 0) return false;
    // The renderer's context is current: ask OpenGL who rasterises.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(GlRenderer) : nullptr;
    return text && IsSoftwareRasteriser(reinterpret_cast<const char*>(text));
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

SDL_Point Renderer::WindowOutputSize() const {
    // With a texture as the render target SDL answers with the texture's size, not the window's:
    // ask with the window itself as the target.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_.get());
    if (previous) SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_Point size{0, 0};
    SDL_GetRendererOutputSize(renderer_.get(), &size.x, &size.y);
    if (previous) SDL_SetRenderTarget(renderer_.get(), previous);
    return size;
}

void Renderer::CreateScreenTarget() {
    ++screenGeneration_;
    screen_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_));
    if (!screen_) Fail("cannot create the screen target");
    // The picture is opaque: shown in the window it is copied, not blended pixel by pixel.
    SDL_SetTextureBlendMode(screen_.get(), SDL_BLENDMODE_NONE);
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
    SDL_Point size = WindowOutputSize();
    int width = size.x, height = size.y;
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return false;
    width_ = width;
    height_ = height;
    CreateScreenTarget();
    return true;
}

void Renderer::MinimizeWindow() {
    if (window_) SDL_MinimizeWindow(window_.get());
}

void Renderer::BeginFrame(SDL_Color clear, const SDL_Rect* part, bool clearPart) {
    scaled_.EndFrame();
    if (part) {
        BeginPart(clear, *part, clearPart);
        return;
    }
    damageWhole_ = true;
    SDL_SetRenderTarget(renderer_.get(), screen_.get());
    SDL_SetRenderDrawColor(renderer_.get(), clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_.get());
}

void Renderer::BeginPart(SDL_Color clear, const SDL_Rect& part, bool clearPart) {
    damage_.push_back(part);
    SDL_SetRenderTarget(renderer_.get(), screen_.get());
    part_ = part;
    SDL_RenderSetClipRect(renderer_.get(), &part);
    if (!clearPart) return;
    // Clearing ignores the clip rectangle: the part is filled instead.
    SDL_SetRenderDrawColor(renderer_.get(), clear.r, clear.g, clear.b, clear.a);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_.get(), &part);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
}

void Renderer::EndPart() {
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    part_.reset();
}

int Renderer::Draw(DrawList& list, RenderTarget* target) {
    if (target) target->BeginDrawing();
    const SDL_Rect* part = !target && part_ ? &*part_ : nullptr;
    int calls = list.Submit(renderer_.get(), software_, software_ ? &scaled_ : nullptr, part);
    if (target) target->EndDrawing();
    return calls;
}

void Renderer::EndFrame() {
    std::vector<SDL_Rect> damage;
    damage.swap(damage_);
    const bool whole = damageWhole_ || damage.empty();  // nothing drawn: the last frame again
    damageWhole_ = false;
    if (headless_) return;
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_Point window = WindowOutputSize();
    if (software_ && !whole && window.x == width_ && window.y == height_) {
        // The software renderer draws into the window's own pixels: only the rectangles that
        // changed are copied there and sent to the window system.
        for (const SDL_Rect& rect : damage) SDL_RenderCopy(renderer_.get(), screen_.get(), &rect, &rect);
        SDL_RenderFlush(renderer_.get());
        SDL_UpdateWindowSurfaceRects(window_.get(), damage.data(), int(damage.size()));
    } else {
        SDL_RenderCopy(renderer_.get(), screen_.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer_.get());
    }
    SDL_SetRenderTarget(renderer_.get(), screen_.get());
}

bool IsSoftwareRasteriser(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast"}) {
        std::string lower = glRenderer;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

WindowRenderer ChooseWindowRenderer(WindowRenderer asked, const std::function<const char*(const char*)>& environment,
                                    const std::function<bool(const char*)>& exists) {
    if (asked != WindowRenderer::Automatic) return asked;
    if (const char* value = environment("SOLITAIRE_RENDERER"); value && *value) {
        const std::string v = value;
        if (v == "software") return WindowRenderer::Software;
        if (v == "accelerated") return WindowRenderer::Accelerated;
        std::fprintf(stderr, "SOLITAIRE_RENDERER=%s is neither \"software\" nor \"accelerated\": ignored\n", value);
    }
    auto set = [&](const char* name) {
        const char* value = environment(name);
        return value && *value && std::string(value) != "0";
    };
    // SDL's own choice, when someone made it, stands.
    if (set("SDL_RENDER_DRIVER")) return WindowRenderer::Accelerated;
    const char* gallium = environment("GALLIUM_DRIVER");
    if (set("LIBGL_ALWAYS_SOFTWARE") || (gallium && IsSoftwareRasteriser(gallium))) return WindowRenderer::Software;
#ifdef __linux__
    // Without a graphics device node OpenGL can only rasterise on the processor.
    bool device = false;
    for (const char* node : {"/dev/dri/renderD128", "/dev/dri/card0", "/dev/dri/card1", "/dev/nvidiactl"})
        device = device || exists(node);
    if (!device) return WindowRenderer::Software;
#else
    (void)exists;
#endif
    return WindowRenderer::Automatic;
}

WindowRenderer ChooseWindowRenderer(WindowRenderer asked) {
    return ChooseWindowRenderer(
        asked, [](const char* name) { return std::getenv(name); },
        [](const char* path) { return ::access(path, F_OK) == 0; });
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
        std::vector<unsigned char> png;
        SDL_RWops* stream = CollectingStream(png);
        if (!stream) Fail("cannot encode the screen");
        if (IMG_SavePNG_RW(opaque.get(), stream, 1) != 0 || png.empty()) {
            if (error) *error = "cannot encode " + path + ": " + IMG_GetError();
            return false;
        }
        return WriteFile(path, png, error);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace solitaire
