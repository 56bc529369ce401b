#include "app/CardAtlas.h"

#include "platform/Log.h"
#include "platform/sdl/Atlas.h"

#include <cstdio>
#include <stdexcept>

namespace solitaire {

CardAtlas::CardAtlas(std::string fontPath, std::string boldFontPath)
    : fontPath_(std::move(fontPath)), boldFontPath_(std::move(boldFontPath)) {}

CardAtlas::~CardAtlas() = default;

void CardAtlas::AddFirstSet(Atlas& atlas, SDL_Renderer* renderer) {
    // Unreadable fonts would leave every face blank: without them the game cannot start.
    for (const std::string& path : {fontPath_, boldFontPath_}) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) throw std::runtime_error("cannot open the font " + path);
        std::fclose(file);
    }
    // Painted as the table first shows each one: a fresh deal shows a handful of the images.
    atlas.Unpack();
    const int width = requested_;
    for (const CardArt::CardSizedImage& image : CardArt::CardSizedImages())
        atlas.AddLazy(image.name, image.Width(width), image.Height(width),
                      [draw = image.draw, width, fonts = fonts_] { return draw(width, *fonts); });
    atlas.Build(renderer);
    shown_ = width;
}

void CardAtlas::Step(Atlas& atlas, SDL_Renderer* renderer) {
    justSwapped_ = false;
    if (!Pending()) {
        drawn_.clear();
        building_ = 0;
        return;
    }
    const bool first = shown_ == 0;
    try {
        if (!fonts_) {
            if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
            fonts_ = std::make_shared<CardArt::Fonts>(fontPath_, boldFontPath_);
        }
        if (first) {
            AddFirstSet(atlas, renderer);
            return;
        }
        if (building_ != requested_) {
            building_ = requested_;
            drawn_.clear();
            next_ = 0;
        }
        const auto& images = CardArt::CardSizedImages();
        for (size_t budget = ImagesPerFrame; budget > 0 && next_ < images.size(); --budget, ++next_)
            drawn_.emplace_back(images[next_].name, images[next_].draw(building_, *fonts_));
        if (next_ < images.size()) return;
        atlas.Unpack();
        for (auto& [name, surface] : drawn_) atlas.Add(name, std::move(surface));
        atlas.Build(renderer);
        shown_ = building_;
        justSwapped_ = true;
    } catch (const std::exception& e) {
        // The start-up set is the game's only picture of the cards: without it nothing can be shown.
        if (first) throw;
        Logger::Error(LogGroups::System, std::string("Card images at the new size: ") + e.what());
        failed_ = building_;
        if (!atlas.IsBuilt()) atlas.Build(renderer);
    }
    drawn_.clear();
    building_ = 0;
}

}  // namespace solitaire
