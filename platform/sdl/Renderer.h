#pragma once
#include "platform/sdl/DrawList.h"
#include "platform/sdl/RenderTarget.h"
#include "platform/sdl/ScaledCopyCache.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace solitaire {

// How a window draws: as asked, or (Automatic) accelerated where the machine has a graphics
// processor and with SDL's software renderer where OpenGL would rasterise on the processor.
enum class WindowRenderer { Automatic, Accelerated, Software };

struct RendererOptions {
    bool headless = false;
    int width = 540;
    int height = 960;
    std::string title = "Solitaire";
    WindowRenderer renderer = WindowRenderer::Automatic;
};

// Whether an OpenGL renderer string names a rasteriser that runs on the processor.
bool IsSoftwareRasteriser(const std::string& glRenderer);
// The renderer a window starts with. Automatic takes SOLITAIRE_RENDERER ("software" or
// "accelerated") from the environment, leaves the choice to SDL (Accelerated) when
// SDL_RENDER_DRIVER is set, and picks Software where OpenGL would rasterise on the processor
// (LIBGL_ALWAYS_SOFTWARE, a software GALLIUM_DRIVER, no graphics device at all). Otherwise it
// stays Automatic: the accelerated renderer, replaced by the software one when OpenGL names a
// software rasteriser once it runs (Renderer).
WindowRenderer ChooseWindowRenderer(WindowRenderer asked);
// The same with the environment and the file system given (tests).
WindowRenderer ChooseWindowRenderer(WindowRenderer asked, const std::function<const char*(const char*)>& environment,
                                    const std::function<bool(const char*)>& exists);

// The picture the game draws into: a resizable window with an accelerated renderer where the
// machine has a graphics processor and SDL's software renderer where it has none, or, headless, the software renderer drawing into an off-screen screen-sized target
// (no display needed; the same frames give byte-identical pixels). SDL's video subsystem must be
// initialised first (SdlSystem).
class Renderer {
public:
    explicit Renderer(const RendererOptions& options);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* Get() const { return renderer_.get(); }
    SDL_Window* Window() const { return window_.get(); }
    bool Headless() const { return headless_; }
    std::string RendererName() const;

    // Output size in pixels (a window's drawable size, or the headless screen's size).
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Headless: a new screen of this size. Window: asks the window to take this size.
    void Resize(int width, int height);
    // The window goes to the background (minimised); headless there is nothing to hide.
    void MinimizeWindow();
    // Re-reads the window's drawable size after SDL reports a resize; returns true when it changed.
    bool RefreshSize();
    // Counts the screen pictures made (start, every new size): a new one starts black, so a
    // frame drawn on an older one must be drawn again.
    uint64_t ScreenGeneration() const { return screenGeneration_; }

    // The unchanging texture (the atlas) whose stretched parts the software renderer keeps
    // ready-made; a new texture or generation lets the old pictures go.
    void KeepScaledPartsOf(SDL_Texture* texture, uint64_t generation) { scaled_.SetSource(texture, generation); }
    const ScaledCopyCache& ScaledParts() const { return scaled_; }

    // Starts a frame on the screen, cleared to the colour; with `part`, only that rectangle is
    // drawn until EndPart(), cleared unless what is drawn covers it anyway (`clearPart` false).
    void BeginFrame(SDL_Color clear, const SDL_Rect* part = nullptr, bool clearPart = true);
    // Another rectangle of the frame begun in part, drawn until EndPart().
    void BeginPart(SDL_Color clear, const SDL_Rect& part, bool clearPart = true);
    void EndPart();
    // Whether the renderer draws into the window's own pixels on the processor.
    bool Software() const { return software_; }
    // Draws a list into the screen, or into a target when one is given.
    int Draw(DrawList& list, RenderTarget* target = nullptr);
    // Shows the frame (window) - headless frames simply stay in the screen target. Also shows
    // the last frame again when the window's picture was lost (uncovered, restored): that is
    // what it does when nothing was drawn since the last call. With the software renderer only
    // the rectangles drawn since then go to the window system.
    void EndFrame();

    // The last drawn frame's pixels (ARGB8888). Throws std::runtime_error when SDL fails.
    SurfacePtr ReadPixels() const;
    // Writes the last drawn frame as a PNG; returns false and fills error when it cannot.
    bool SaveScreenshot(const std::string& path, std::string* error) const;

private:
    void CreateScreenTarget();
    void OpenWindow(const RendererOptions& options, WindowRenderer choice);
    bool DrawsWithoutGpu() const;
    SDL_Point WindowOutputSize() const;

    bool headless_;
    bool software_ = false;
    int width_ = 0;
    int height_ = 0;
    WindowPtr window_;
    SurfacePtr headlessBacking_;
    RendererPtr renderer_;
    TexturePtr screen_;  // what every frame is drawn into; a window shows it scaled to its size
    uint64_t screenGeneration_ = 0;
    std::vector<SDL_Rect> damage_;  // drawn since the last EndFrame, when only parts were
    std::optional<SDL_Rect> part_;  // the part being drawn (BeginFrame to EndPart)
    bool damageWhole_ = false;
    ScaledCopyCache scaled_;  // software renderer only
};

}  // namespace solitaire
