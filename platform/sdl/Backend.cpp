/*
 * Builds the SDL objects in the order they need one another and takes them down in the opposite
 * order, so that textures go before the renderer that made them, and the renderer before SDL
 * itself.
 */
#include "platform/sdl/Backend.h"

namespace solitaire {

Backend::Backend(const BackendOptions& options) : options_(options) {
    system_ = std::make_unique<SdlSystem>(options.headless);
    renderer_ = std::make_unique<Renderer>(RendererOptions{options.headless, options.width, options.height, options.title});
    text_ = std::make_unique<TextCache>(renderer_->Get(), options.fontPath, options.boldFontPath);
    measurer_ = std::make_unique<SdlTextMeasurer>(*text_);
    // The runtime is given a bare pointer, so the destructor has to withdraw it before measurer_
    // is freed.
    rt::TextMeasure::Install(measurer_.get());
    audio_ = std::make_unique<AudioSystem>(!options.openAudioLater);
    drawer_ = std::make_unique<SceneDrawer>(*renderer_, atlas_, *text_);
}

Backend::~Backend() {
    // Only our own measurer goes: another backend's, installed after ours, stays.
    if (rt::TextMeasure::Installed() && &rt::TextMeasure::Get() == measurer_.get())
        rt::TextMeasure::Install(nullptr);
    drawer_.reset();
    audio_.reset();
    measurer_.reset();
    text_.reset();
    atlas_ = Atlas();  // its texture belongs to the renderer
    renderer_.reset();
    system_.reset();
}

}  // namespace solitaire
