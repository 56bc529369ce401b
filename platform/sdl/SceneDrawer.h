#pragma once
#include "platform/runtime/Drawables.h"
#include "platform/runtime/Scene.h"
#include "platform/sdl/Atlas.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/RenderTarget.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TextCache.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace solitaire {

// Draws a scene: every layer in increasing number with its camera, its active objects in the
// scene's drawing order, each object's sprites, quads and texts.
//
// Cameras that name a render target draw first, into that target (created at screen size on
// first use and re-created, empty, when the screen size changes); a camera that does not clear
// leaves the target's earlier frames in place, the keep-the-drawing surface. Then the cameras of
// the screen draw in layer order; the first enabled one clears the screen when it clears.
// A QuadRenderer naming a target shows that target's picture.
//
// A frame is first collected (every layer's quads), then drawn. DrawFrameIfChanged compares the
// collection with the last drawn one and draws only when the picture would differ, so a table
// where nothing moves costs no drawing; a layer that keeps its drawing is drawn whenever its
// quads moved (each frame adds to it), and left alone when they stand still. When only some quads changed (a clock's text) and the renderer draws
// clipped parts exactly (always an accelerated one; the software one unless a picture had to be
// stretched under the clip), only the rectangles around them are drawn again: one for each
// group of changes that lie apart (a dragged card, and the clock's text far from it).
class SceneDrawer {
public:
    SceneDrawer(Renderer& renderer, Atlas& atlas, TextCache& text) : renderer_(renderer), atlas_(atlas), text_(text) {}

    // Draws the frame, whatever the last one was.
    void DrawFrame(rt::Scene& scene);
    // Draws the frame when its picture differs from the last drawn one; returns whether it drew.
    bool DrawFrameIfChanged(rt::Scene& scene);
    // The next DrawFrameIfChanged draws (the screen's picture was lost or must be shown again).
    void Invalidate() { invalid_ = true; }

    // A named target (created at screen size when missing).
    RenderTarget& Target(const std::string& name);
    bool HasTarget(const std::string& name) const { return targets_.count(name) != 0; }
    void ClearTarget(const std::string& name);
    void ReleaseTarget(const std::string& name);

    struct Stats {
        size_t quads = 0;
        int drawCalls = 0;
    };
    // Of the last drawn frame.
    const Stats& LastFrame() const { return stats_; }
    // Frames drawn again only in part (DrawFrameIfChanged).
    uint64_t PartialFrames() const { return partialFrames_; }

private:
    // One camera's quads, for the screen or a target.
    struct Pass {
        std::string target;  // empty: the screen
        bool keepsDrawing = false;
        SDL_Color clear{};
        DrawList list;
    };
    enum class Change { None, Part, Whole };
    void Collect(rt::Scene& scene);
    // How this frame differs from the last drawn one; for a Part, the screen rectangles.
    Change Compare(std::vector<SDL_Rect>& parts) const;
    // Draws the whole frame, or only the parts given; returns whether a picture was stretched
    // under a part's clip (then the part is not exact).
    bool Submit(const std::vector<SDL_Rect>& parts = {});
    // A pass into a picture that keeps its drawing would paint what it painted last frame.
    bool KeptPictureStands(size_t pass) const;
    Pass& NextPass();
    void CollectLayer(int layer, const rt::Camera& camera, DrawList& list);
    void AddSprite(DrawList& list, const rt::SpriteRenderer& sprite, const rt::Affine2& toScreen, bool yUp);
    void AddQuad(DrawList& list, const rt::QuadRenderer& quad, const rt::Affine2& toScreen);
    void AddText(DrawList& list, const rt::TextRenderer& text, const rt::Affine2& toScreen, bool yUp);

    Renderer& renderer_;
    Atlas& atlas_;
    TextCache& text_;
    std::map<std::string, std::unique_ptr<RenderTarget>> targets_;
    // This frame's passes (the first `passCount_` of them) and the last drawn frame's.
    std::vector<Pass> passes_, drawn_;
    std::map<int, std::vector<rt::Scene::DrawnObject>> layers_;  // this frame's, by Scene::DrawLists
    size_t passCount_ = 0, drawnCount_ = 0;
    SDL_Color screenClear_{}, drawnScreenClear_{};
    uint64_t drawnScreen_ = 0;  // the renderer's screen generation the last frame was drawn on
    uint64_t drawnAtlas_ = 0;   // the atlas's generation the last frame was drawn from
    bool invalid_ = true;
    std::vector<SDL_Rect> parts_;  // this frame's, kept for their memory
    Stats stats_;
    uint64_t partialFrames_ = 0;
};

SDL_Color ToSdlColor(const rt::Color& color);

}  // namespace solitaire
