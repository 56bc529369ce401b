#include "platform/sdl/SceneDrawer.h"

#include "platform/runtime/Drawables.h"
#include "platform/sdl/SdlTextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace solitaire {

namespace {
SDL_FPoint ToPoint(rt::Vec2 v) { return {v.x, v.y}; }

bool SideVisible(rt::VisibleSide side, float determinant) {
    if (std::fabs(determinant) < 1e-9f) return false;  // edge-on
    switch (side) {
        case rt::VisibleSide::Both: return true;
        case rt::VisibleSide::Obverse: return determinant > 0;
        case rt::VisibleSide::Reverse: return determinant < 0;
    }
    return true;
}

// The corners of an upright rectangle (in any order of its sides) moved to whole pixels: the
// near edge rounded, the size rounded, so the size never depends on where the rectangle lies.
void SnapToPixels(DrawList::Corners& corners) {
    float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const SDL_FPoint& p : corners) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    const float middleX = (left + right) / 2, middleY = (top + bottom) / 2;
    const float x0 = std::round(left), x1 = x0 + std::round(right - left);
    const float y0 = std::round(top), y1 = y0 + std::round(bottom - top);
    for (SDL_FPoint& p : corners) p = {p.x < middleX ? x0 : x1, p.y < middleY ? y0 : y1};
}

Uint8 Channel(float value) { return Uint8(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

SDL_Color ToSdlColor(const rt::Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

RenderTarget& SceneDrawer::Target(const std::string& name) {
    auto found = targets_.find(name);
    if (found == targets_.end()) {
        found = targets_.emplace(name, std::make_unique<RenderTarget>(renderer_.Get(), renderer_.Width(), renderer_.Height(), true)).first;
        invalid_ = true;
    }
    return *found->second;
}

void SceneDrawer::ClearTarget(const std::string& name) {
    Target(name).Clear();
    invalid_ = true;
}

void SceneDrawer::ReleaseTarget(const std::string& name) {
    if (targets_.erase(name) != 0) invalid_ = true;
}

SceneDrawer::Pass& SceneDrawer::NextPass() {
    if (passCount_ == passes_.size()) passes_.emplace_back();
    Pass& pass = passes_[passCount_++];
    pass.list.Clear();  // nothing left over from a frame that failed half-way
    return pass;
}

void SceneDrawer::Collect(rt::Scene& scene) {
    passCount_ = 0;
    scene.DrawLists(layers_);
    renderer_.KeepScaledPartsOf(atlas_.Texture(), atlas_.Generation());
    std::vector<int> layers = scene.LayerNumbers();
    std::sort(layers.begin(), layers.end());

    // Off-screen layers first, so the screen's layers can show their pictures.
    for (int layer : layers) {
        const rt::Camera& camera = scene.CameraFor(layer);
        if (!camera.enabled || camera.renderTarget.empty()) continue;
        RenderTarget& target = Target(camera.renderTarget);
        if (target.Width() != renderer_.Width() || target.Height() != renderer_.Height()) {
            target.Resize(renderer_.Width(), renderer_.Height());
            invalid_ = true;
        }
        target.SetKeepsDrawing(!camera.clear);
        Pass& pass = NextPass();
        pass.target = camera.renderTarget;
        pass.keepsDrawing = !camera.clear;
        pass.clear = ToSdlColor(camera.clearColor);
        CollectLayer(layer, camera, pass.list);
    }

    screenClear_ = SDL_Color{0, 0, 0, 255};
    for (int layer : layers) {
        const rt::Camera& camera = scene.CameraFor(layer);
        if (!camera.enabled || !camera.renderTarget.empty()) continue;
        if (camera.clear) screenClear_ = ToSdlColor(camera.clearColor);
        screenClear_.a = 255;
        break;
    }
    for (int layer : layers) {
        const rt::Camera& camera = scene.CameraFor(layer);
        if (!camera.enabled || !camera.renderTarget.empty()) continue;
        Pass& pass = NextPass();
        pass.target.clear();
        pass.keepsDrawing = false;
        CollectLayer(layer, camera, pass.list);
    }
}

SceneDrawer::Change SceneDrawer::Compare(std::vector<SDL_Rect>& parts) const {
    auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    // A rebuilt atlas (cards redrawn at a new size) may keep every quad where it was.
    if (invalid_ || drawnScreen_ != renderer_.ScreenGeneration() || drawnAtlas_ != atlas_.Generation() ||
        passCount_ != drawnCount_ ||
        !same(screenClear_, drawnScreenClear_))
        return Change::Whole;
    DrawList::Damage damage;
    for (size_t i = 0; i < passCount_; ++i) {
        const Pass& now = passes_[i];
        const Pass& before = drawn_[i];
        if (now.target != before.target || now.keepsDrawing != before.keepsDrawing || !same(now.clear, before.clear))
            return Change::Whole;
        // A picture that keeps its drawing grows with every frame drawn into it, unless the
        // frame would paint it with exactly what it painted last time (the trails once the
        // cards have come to rest): then it is left as it is.
        if (now.keepsDrawing) {
            if (!KeptPictureStands(i)) return Change::Whole;
        } else if (!now.target.empty()) {
            // What a target shows may be anywhere on the screen.
            if (!now.list.SameAs(before.list)) return Change::Whole;
        } else if (!now.list.AddChangedArea(before.list, damage)) {
            return Change::Whole;
        }
    }
    parts.clear();
    for (const DrawList::Area& area : damage.rects) {
        // A pixel more on every side: edges that a quad's corners do not reach exactly.
        const int x0 = std::max(0, int(std::floor(area.x0)) - 2), y0 = std::max(0, int(std::floor(area.y0)) - 2);
        const int x1 = std::min(renderer_.Width(), int(std::ceil(area.x1)) + 2);
        const int y1 = std::min(renderer_.Height(), int(std::ceil(area.y1)) + 2);
        if (x1 > x0 && y1 > y0) parts.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});  // else off the screen
    }
    return parts.empty() ? Change::None : Change::Part;
}

bool SceneDrawer::KeptPictureStands(size_t pass) const {
    if (invalid_ || passCount_ != drawnCount_ || pass >= drawnCount_) return false;
    const Pass& now = passes_[pass];
    const Pass& before = drawn_[pass];
    return now.keepsDrawing && before.keepsDrawing && now.target == before.target && now.list.SameAs(before.list);
}

bool SceneDrawer::Submit(const std::vector<SDL_Rect>& parts) {
    stats_ = {};
    for (size_t i = 0; i < passCount_; ++i) {
        Pass& pass = passes_[i];
        if (pass.target.empty() || KeptPictureStands(i)) continue;
        RenderTarget& target = Target(pass.target);
        target.BeginDrawing(pass.clear);
        stats_.quads += pass.list.Size();
        stats_.drawCalls += renderer_.Draw(pass.list);
        target.EndDrawing();
    }
    bool stretched = false;
    auto drawScreen = [&] {
        for (size_t i = 0; i < passCount_; ++i) {
            Pass& pass = passes_[i];
            if (!pass.target.empty()) continue;
            stats_.quads += pass.list.Size();
            stats_.drawCalls += renderer_.Draw(pass.list);
            stretched = stretched || pass.list.StretchedUnderClip();
        }
    };
    if (parts.empty()) {
        renderer_.BeginFrame(screenClear_);
        drawScreen();
    }
    for (size_t p = 0; p < parts.size(); ++p) {
        // A part the table's picture covers needs no clearing first (the software renderer's fill
        // is most of a small part's cost).
        bool covered = false;
        for (size_t i = 0; i < passCount_ && renderer_.Software() && !covered; ++i)
            covered = passes_[i].target.empty() && passes_[i].list.CoversOpaquely(parts[p]);
        if (p == 0) renderer_.BeginFrame(screenClear_, &parts[p], !covered);
        else renderer_.BeginPart(screenClear_, parts[p], !covered);
        drawScreen();
        renderer_.EndPart();
    }
    // This frame becomes the one the next is compared with.
    std::swap(passes_, drawn_);
    std::swap(passCount_, drawnCount_);
    drawnScreenClear_ = screenClear_;
    drawnScreen_ = renderer_.ScreenGeneration();
    drawnAtlas_ = atlas_.Generation();
    invalid_ = false;
    return stretched;
}

void SceneDrawer::DrawFrame(rt::Scene& scene) {
    Collect(scene);
    Submit();
}

bool SceneDrawer::DrawFrameIfChanged(rt::Scene& scene) {
    Collect(scene);
    switch (Compare(parts_)) {
        case Change::None: return false;
        case Change::Part: {
            if (!Submit(parts_)) {
                ++partialFrames_;
                return true;
            }
            // Drawn again whole, as a picture stretched under the clip came out shifted. The
            // frame compared with is the one just drawn: the same quads.
            std::swap(passes_, drawn_);
            std::swap(passCount_, drawnCount_);
            break;
        }
        case Change::Whole: break;
    }
    Submit();
    return true;
}

void SceneDrawer::CollectLayer(int layer, const rt::Camera& camera, DrawList& list) {
    const rt::Vec2 screen{float(renderer_.Width()), float(renderer_.Height())};
    const rt::Affine2 view = camera.ViewMatrix(screen);
    for (const rt::Scene::DrawnObject& drawn : layers_[layer]) {
        const float determinant = drawn.world.Determinant();
        const rt::Affine2 toScreen = view * drawn.world;
        for (const auto& component : drawn.object->Components()) {
            if (component->Drawn() == rt::DrawKind::None || !component->Enabled() || component->IsRemoved()) continue;
            switch (component->Drawn()) {
                case rt::DrawKind::Sprite: {
                    const auto& sprite = static_cast<const rt::SpriteRenderer&>(*component);
                    if (SideVisible(sprite.side, determinant)) AddSprite(list, sprite, toScreen, camera.yUp);
                    break;
                }
                case rt::DrawKind::Quad: {
                    const auto& quad = static_cast<const rt::QuadRenderer&>(*component);
                    if (SideVisible(quad.side, determinant)) AddQuad(list, quad, toScreen);
                    break;
                }
                case rt::DrawKind::Text:
                    if (std::fabs(determinant) > 1e-9f)
                        AddText(list, static_cast<const rt::TextRenderer&>(*component), toScreen, camera.yUp);
                    break;
                case rt::DrawKind::None: break;
            }
        }
    }
}

void SceneDrawer::AddSprite(DrawList& list, const rt::SpriteRenderer& sprite, const rt::Affine2& toScreen, bool yUp) {
    float x0 = -sprite.pivot.x * sprite.size.x, x1 = x0 + sprite.size.x;
    float y0 = -sprite.pivot.y * sprite.size.y, y1 = y0 + sprite.size.y;
    // The image's top edge is the side that is up on the screen before any rotation.
    float top = yUp ? y1 : y0, bottom = yUp ? y0 : y1;
    DrawList::Corners corners = {ToPoint(toScreen.Apply({x0, top})), ToPoint(toScreen.Apply({x1, top})),
                                 ToPoint(toScreen.Apply({x1, bottom})), ToPoint(toScreen.Apply({x0, bottom}))};
    if (sprite.sprite.empty()) {
        list.AddSolid(corners, ToSdlColor(sprite.color), 0);
        return;
    }
    const AtlasSprite& image = atlas_.Use(sprite.sprite);
    // An upright image shown at the size it was drawn at (the card faces) is put on whole pixels,
    // so it is copied one to one instead of being resampled a fraction of a pixel off.
    if (std::fabs(toScreen.b) < 1e-6f && std::fabs(toScreen.c) < 1e-6f &&
        std::lround(std::fabs(toScreen.a * sprite.size.x)) == image.Width() &&
        std::lround(std::fabs(toScreen.d * sprite.size.y)) == image.Height())
        SnapToPixels(corners);
    rt::Rect part = sprite.uv.value_or(rt::Rect{0, 0, 1, 1});
    float du = image.u1 - image.u0, dv = image.v1 - image.v0;
    float u0 = image.u0 + du * part.x, u1 = image.u0 + du * (part.x + part.w);
    float v0 = image.v0 + dv * part.y, v1 = image.v0 + dv * (part.y + part.h);
    list.AddQuad(atlas_.Texture(), corners, {SDL_FPoint{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}},
                  ToSdlColor(sprite.color), 0, image.opaque);
}

void SceneDrawer::AddQuad(DrawList& list, const rt::QuadRenderer& quad, const rt::Affine2& toScreen) {
    SDL_Texture* texture = atlas_.Texture();
    if (!quad.texture.empty()) {
        auto found = targets_.find(quad.texture);
        if (found == targets_.end()) return;  // the target's camera has not drawn yet
        texture = found->second->Texture();
    }
    DrawList::Corners corners;
    std::array<SDL_FPoint, 4> uvs;
    for (size_t i = 0; i < 4; ++i) {
        corners[i] = ToPoint(toScreen.Apply(quad.corners[i]));
        uvs[i] = ToPoint(quad.uv[i]);
    }
    list.AddQuad(texture, corners, uvs, ToSdlColor(quad.color), 0);
}

void SceneDrawer::AddText(DrawList& list, const rt::TextRenderer& text, const rt::Affine2& toScreen, bool yUp) {
    if (text.text.empty()) return;
    // Screen pixels per local unit along the object's vertical axis: the text is drawn at the
    // pixel size it will have on the screen, so it stays sharp at any zoom.
    float pixelsPerUnit = std::sqrt(toScreen.c * toScreen.c + toScreen.d * toScreen.d);
    if (pixelsPerUnit < 1e-6f) return;
    bool wrapped = text.wrap && text.box.x > 0;
    TextCache::Style style = TextStyleFor(text.fontSize * pixelsPerUnit, text.bold, wrapped ? text.box.x * pixelsPerUnit : 0);
    style.align = text.horizontal == rt::HorizontalAlign::Center ? 1 : text.horizontal == rt::HorizontalAlign::Right ? 2 : 0;
    TextCache::Image image = text_.Get(text.text, style);
    if (!image.texture) return;
    float w = image.width / pixelsPerUnit, h = image.height / pixelsPerUnit;

    // Lay out with y growing downwards, then turn into the layer's local direction.
    bool boxed = text.box.x > 0 && text.box.y > 0;
    float left, topDown;
    switch (text.horizontal) {
        case rt::HorizontalAlign::Left: left = boxed ? -text.box.x / 2 : 0; break;
        case rt::HorizontalAlign::Right: left = boxed ? text.box.x / 2 - w : -w; break;
        default: left = -w / 2; break;
    }
    switch (text.vertical) {
        case rt::VerticalAlign::Top: topDown = boxed ? -text.box.y / 2 : 0; break;
        case rt::VerticalAlign::Bottom: topDown = boxed ? text.box.y / 2 - h : -h; break;
        default: topDown = -h / 2; break;
    }
    float sign = yUp ? -1.0f : 1.0f;
    float top = sign * topDown, bottom = sign * (topDown + h);
    DrawList::Corners corners = {ToPoint(toScreen.Apply({left, top})), ToPoint(toScreen.Apply({left + w, top})),
                                 ToPoint(toScreen.Apply({left + w, bottom})), ToPoint(toScreen.Apply({left, bottom}))};
    // Upright text sits on whole pixels, so glyphs are copied one to one.
    if (std::fabs(toScreen.b) < 1e-6f && std::fabs(toScreen.c) < 1e-6f && toScreen.a > 0 && toScreen.d > 0) {
        float dx = std::round(corners[0].x) - corners[0].x, dy = std::round(corners[0].y) - corners[0].y;
        for (auto& corner : corners) corner = {corner.x + dx, corner.y + dy};
    }
    list.AddQuad(image.texture, corners, {SDL_FPoint{0, 0}, {1, 0}, {1, 1}, {0, 1}}, ToSdlColor(text.color), 0);
}

}  // namespace solitaire
