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

// Draws a scene: every layer in increasing number with its camera, its active objects in the
// scene's drawing order, each object's sprites, quads and texts.
//
// Cameras that name a render target draw first, into that target (created at screen size on
// first use and re-created, empty, when the screen size changes); a camera that does not clear
// leaves the target's earlier frames in place, the keep-the-drawing surface. Then the cameras of
// the screen draw in layer order; the first enabled one clears the screen when it clears.
// A QuadRenderer naming a target shows that target's picture.
class SceneDrawer {
public:
    SceneDrawer(Renderer& renderer, Atlas& atlas, TextCache& text) : renderer_(renderer), atlas_(atlas), text_(text) {}

    void DrawFrame(rt::Scene& scene);

    // A named target (created at screen size when missing).
    RenderTarget& Target(const std::string& name);
    bool HasTarget(const std::string& name) const { return targets_.count(name) != 0; }
    void ClearTarget(const std::string& name) { Target(name).Clear(); }
    void ReleaseTarget(const std::string& name) { targets_.erase(name); }

    struct Stats {
        size_t quads = 0;
        int drawCalls = 0;
    };
    const Stats& LastFrame() const { return stats_; }

private:
    void CollectLayer(rt::Scene& scene, int layer, const rt::Camera& camera);
    void AddSprite(const rt::SpriteRenderer& sprite, const rt::Affine2& toScreen, bool yUp);
    void AddQuad(const rt::QuadRenderer& quad, const rt::Affine2& toScreen);
    void AddText(const rt::TextRenderer& text, const rt::Affine2& toScreen, bool yUp);
    void Flush(RenderTarget* target);

    Renderer& renderer_;
    Atlas& atlas_;
    TextCache& text_;
    DrawList list_;
    std::map<std::string, std::unique_ptr<RenderTarget>> targets_;
    Stats stats_;
};

SDL_Color ToSdlColor(const rt::Color& color);
