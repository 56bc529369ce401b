#pragma once
// Drawable components: plain data that the SDL drawer (platform/sdl) reads every frame; the
// runtime itself never draws. Sizes and corners are in the owner's local units; the drawer
// places them with the owner's WorldMatrix() and the layer's camera, in the scene's drawing order
// (Scene::DrawList). Several drawables on one object are drawn in the order they were added.
//
//   auto& sprite = card.Add<rt::SpriteRenderer>();
//   sprite.sprite = "card_12_3"; sprite.size = {1.0f, 1.4f}; sprite.side = rt::VisibleSide::Reverse;
//
// `side` serves the card's half turn: an Obverse drawable shows only while the viewer sees the
// object's obverse (world determinant > 0, yaw 0), a Reverse one only while it sees the reverse
// (yaw 180); the drawer mirrors the image then, as the matrix says, so a reverse image is authored
// mirrored (or with mirrored texture coordinates) to read correctly.
#include <array>
#include <optional>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace solitaire::rt {

enum class VisibleSide { Both, Obverse, Reverse };

// A sprite of the atlas, a rectangle of `size` placed so that `pivot` (in 0..1 of the size, along
// the local axes: 0,0 is the corner at -x,-y) sits at the origin.
struct SpriteRenderer : Component {
    SpriteRenderer() : Component(DrawKind::Sprite) {}
    std::string sprite;               // atlas sprite name; empty: a solid rectangle of `color`
    Color color = Color::White();     // tint (multiplied)
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    std::optional<Rect> uv;           // part of the sprite to show, 0..1 of the sprite; none: all
    VisibleSide side = VisibleSide::Both;
};

// Four corners with explicit texture coordinates (normalised to the texture), two triangles
// 0-1-2 and 0-2-3.
struct QuadRenderer : Component {
    QuadRenderer() : Component(DrawKind::Quad) {}
    std::array<Vec2, 4> corners{Vec2{-0.5f, 0.5f}, Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{0.5f, 0.5f}};
    std::array<Vec2, 4> uv{Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}};
    std::string texture;              // empty: the atlas; otherwise a render target's name
    Color color = Color::White();
    VisibleSide side = VisibleSide::Both;
};

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// Text in DejaVu Sans. With a zero `box` the text is placed by its alignment around the origin;
// with a box (centred on the origin) it is aligned inside it, wrapped to its width when `wrap`.
struct TextRenderer : Component {
    TextRenderer() : Component(DrawKind::Text) {}
    std::string text;                 // UTF-8; "\n" breaks lines
    float fontSize = 24;
    Color color = Color::Black();
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    Vec2 box{};
    bool wrap = false;
    bool bold = false;
};

}  // namespace solitaire::rt
