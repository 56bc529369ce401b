#pragma once
#include "platform/sdl/Atlas.h"
#include "platform/sdl/Audio.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/sdl/TextCache.h"

#include <memory>
#include <string>

namespace solitaire {

struct BackendOptions {
    bool headless = false;
    int width = 540;
    int height = 960;
    std::string title = "Solitaire";
    std::string fontPath = TextCache::DefaultFont;
    std::string boldFontPath = TextCache::DefaultBoldFont;
    // The audio device waits for AudioSystem::Open (the page opens it after its first frame).
    bool openAudioLater = false;
};

// Everything the SDL backend owns for the life of the program, created in dependency order and
// released in reverse: SDL itself, the picture, the atlas, text, audio and the scene drawer.
// Installs its text measurer as the runtime's process-wide one while it lives; going, it takes
// away only its own.
class Backend {
public:
    // Throws NoDisplayError (window wanted, no display) or std::runtime_error.
    explicit Backend(const BackendOptions& options);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    bool Headless() const { return options_.headless; }
    Renderer& GetRenderer() { return *renderer_; }
    Atlas& GetAtlas() { return atlas_; }
    TextCache& Text() { return *text_; }
    AudioSystem& Audio() { return *audio_; }
    SceneDrawer& Drawer() { return *drawer_; }
    const BackendOptions& Options() const { return options_; }

private:
    BackendOptions options_;
    std::unique_ptr<SdlSystem> system_;
    std::unique_ptr<Renderer> renderer_;
    Atlas atlas_;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<SdlTextMeasurer> measurer_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<SceneDrawer> drawer_;
};

}  // namespace solitaire
