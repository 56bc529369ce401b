#pragma once
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Drawables.h"
#include "platform/ui/UIRect.h"

namespace solitaire::ui {

// An image filling its element: keeps the object's SpriteRenderer (added on Awake when missing)
// the size of the rectangle. An empty sprite name draws a solid rectangle of the colour.
class Image : public rt::Component, public IRectListener {
public:
    void SetSprite(const std::string& sprite);
    const std::string& Sprite() const;
    void SetColor(rt::Color color);
    rt::Color Color() const;
    rt::SpriteRenderer& Renderer() const { return *renderer_; }
    void OnRectLayout(rt::Vec2 size) override;

protected:
    void Awake() override;

private:
    rt::SpriteRenderer* renderer_ = nullptr;
};

// A text filling its element: keeps the object's TextRenderer box the size of the rectangle.
class Label : public rt::Component, public IRectListener {
public:
    void SetText(const std::string& text);
    const std::string& Text() const;
    rt::TextRenderer& Renderer() const { return *renderer_; }
    void OnRectLayout(rt::Vec2 size) override;

protected:
    void Awake() override;

private:
    rt::TextRenderer* renderer_ = nullptr;
};

}  // namespace solitaire::ui
