/*
 * Binds images and labels to the renderer on their object. Awake finds or adds that renderer and
 * later calls go straight to it, with no copy of the sprite, text or colour kept here, so the
 * accessors need Awake to have run.
 */
#include "platform/ui/Graphic.h"

#include "platform/runtime/SceneObject.h"

namespace solitaire::ui {

void Image::Awake() {
    renderer_ = Owner().Get<rt::SpriteRenderer>();
    if (!renderer_) renderer_ = &Owner().Add<rt::SpriteRenderer>();
    // Layout puts the object at the centre of its rectangle, so the sprite must be centred on it
    // too.
    renderer_->pivot = {0.5f, 0.5f};
    if (auto* rect = Owner().Get<UIRect>()) renderer_->size = rect->Size();
}

void Image::SetSprite(const std::string& sprite) { renderer_->sprite = sprite; }
const std::string& Image::Sprite() const { return renderer_->sprite; }
void Image::SetColor(rt::Color color) { renderer_->color = color; }
rt::Color Image::Color() const { return renderer_->color; }
void Image::OnRectLayout(rt::Vec2 size) { renderer_->size = size; }

void Label::Awake() {
    renderer_ = Owner().Get<rt::TextRenderer>();
    if (!renderer_) renderer_ = &Owner().Add<rt::TextRenderer>();
    if (auto* rect = Owner().Get<UIRect>()) renderer_->box = rect->Size();
}

void Label::SetText(const std::string& text) { renderer_->text = text; }
const std::string& Label::Text() const { return renderer_->text; }
void Label::OnRectLayout(rt::Vec2 size) { renderer_->box = size; }

}  // namespace solitaire::ui
