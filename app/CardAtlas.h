#pragma once
#include "app/CardArt.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace solitaire {

class Atlas;

}  // namespace solitaire
struct SDL_Renderer;

namespace solitaire {

// Keeps the card-sized images of the atlas (faces, backs, table marks) drawn at the pixel size the
// table shows cards at, so they are copied to the screen one to one. The first size goes into the
// atlas at once (start-up), each image painted when the table first shows it; a later one (the
// screen turned or was resized) is drawn a few images per frame and swapped in whole when all are
// done, so no frame waits for the whole set, and a size left half-way (a window being dragged)
// makes way for the newer one.
class CardAtlas {
public:
    static constexpr size_t ImagesPerFrame = 8;

    CardAtlas(std::string fontPath, std::string boldFontPath);
    ~CardAtlas();

    // The card width in pixels the table shows cards at now.
    void Request(int cardWidth) { requested_ = cardWidth; }
    // One frame's share of the drawing; swaps the images into the atlas when the set is complete.
    // Call before the frame is drawn.
    void Step(Atlas& atlas, SDL_Renderer* renderer);

    int ShownWidth() const { return shown_; }  // the width of the card images in the atlas; 0: none yet
    bool Pending() const { return requested_ > 0 && requested_ != shown_ && requested_ != failed_; }
    // The images were swapped in by the last Step: widgets that size themselves by an image pick
    // the new size up in the next frame, so that frame must run too.
    bool JustSwapped() const { return justSwapped_; }

private:
    std::string fontPath_, boldFontPath_;
    void AddFirstSet(Atlas& atlas, SDL_Renderer* renderer);

    std::shared_ptr<CardArt::Fonts> fonts_;  // shared with the atlas's painters
    int requested_ = 0;
    int shown_ = 0;
    int building_ = 0;
    int failed_ = 0;
    bool justSwapped_ = false;
    size_t next_ = 0;
    std::vector<std::pair<std::string, SurfacePtr>> drawn_;
};

}  // namespace solitaire
