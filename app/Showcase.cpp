/*
 * Shows a small table of cards with an interface over it, to exercise sprites, tweens and widgets.
 * Build creates the scene objects once; after that Deal and SetFacesUp only start tweens on the
 * cards kept in cards_. The chosen side lives in facesUp_, which both the toggle and the next deal
 * follow. The status line is rewritten after each deal or turn.
 */
#include "app/Showcase.h"

#include "app/ShowcaseArt.h"
#include "platform/runtime/Drawables.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/NativeDialogs.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"

#include <fmt/format.h>

#include <algorithm>

namespace solitaire {

namespace {
// The table is 5.4 units wide on a portrait phone: one unit is a card's width.
constexpr float TableUnitsAcross = 5.4f;
constexpr float CardWidth = 0.9f;
// Keeps the proportions of the card art, so the sprites are not stretched.
constexpr float CardHeight = CardWidth * showcase::CardHeight / showcase::CardWidth;
const rt::Vec3 StockPlace{-1.9f, 2.6f, 0};

// Centres the row on x = 0. With five cards the middle index is 2, so x runs -1.9, -0.95, 0, 0.95,
// 1.9; odd cards sit 0.08 lower, and z drops by 0.01 from one card to the next.
rt::Vec3 FanPlace(size_t index, size_t count) {
    float spread = 0.95f;
    float x = (float(index) - float(count - 1) / 2) * spread;
    return {x, -0.4f - 0.08f * float(index % 2), -float(index) * 0.01f};
}
}  // namespace

Showcase::Showcase(rt::Scene& scene, rt::Tweener& tweens) : scene_(scene), tweens_(tweens) {}

// Both roots live in a scene that the showcase does not own. The interface has to go with it,
// because the button and toggle handlers capture this object.
Showcase::~Showcase() {
    if (root_) root_->Destroy();
    if (ui_) ui_->Destroy();
}

void Showcase::AddArt(Atlas& atlas, const std::string& fontPath, const std::string& boldFontPath) {
    showcase::AddShowcaseArt(atlas, fontPath, boldFontPath);
}

// The order matters: Deal needs the cards and the status label, and FitToScreen needs the canvas.
// Fitting before the canvas exists would record the screen size, and the early return would then
// leave the canvas unset until the size changed.
void Showcase::Build() {
    BuildTable();
    BuildInterface();
    FitToScreen();
    Deal();
}

// Returns at once for an unchanged size, so it can be called every frame. A 540 by 960 screen
// gives min(100, 100) = 100 pixels per unit; turned to 960 by 540 it gives min(177.8, 56.25) =
// 56.25, so the height decides.
void Showcase::FitToScreen() {
    rt::Vec2 screen = scene_.ScreenSize();
    if (screen == fittedTo_) return;
    fittedTo_ = screen;
    // The whole table fits: 5.4 units across a portrait phone, 9.6 units down a landscape one.
    scene_.CameraFor(rt::Layers::Table).pixelsPerUnit = std::min(screen.x / TableUnitsAcross, screen.y / 9.6f);
    // The interface keeps its phone size along the screen's shorter side.
    if (canvas_) canvas_->matchWidthOrHeight = screen.x > screen.y ? 1.0f : 0.0f;
}

void Showcase::BuildTable() {
    rt::Camera& table = scene_.CameraFor(rt::Layers::Table);
    table.yUp = true;
    table.position = {0, 0};
    table.clear = true;
    table.clearColor = rt::Color::Rgba8(22, 96, 52);

    rt::SceneObject& root = scene_.CreateObject("Showcase", nullptr, rt::Layers::Table);
    root_ = root.Ref();
    rt::SceneObject& stock = root.CreateChild("Stock");
    stock.SetLocalPosition({StockPlace.x, StockPlace.y, 1});
    auto& outline = stock.Add<rt::SpriteRenderer>();
    outline.size = {CardWidth * 1.04f, CardHeight * 1.04f};
    outline.color = rt::Color::Rgba8(255, 255, 255, 60);

    for (const showcase::ShowcaseCard& card : showcase::Cards()) {
        rt::SceneObject& view = root.CreateChild("Card(" + card.rank + card.suit + ")");
        view.SetLocalPosition(StockPlace);
        // Back and face are two renderers on one object, each drawn from one side only. Turning a
        // card is therefore just a change of yaw, 0 for the back and 180 for the face, with no
        // sprite to swap.
        auto& back = view.Add<rt::SpriteRenderer>();
        back.sprite = showcase::BackSprite;
        back.size = {CardWidth, CardHeight};
        back.side = rt::VisibleSide::Obverse;
        auto& face = view.Add<rt::SpriteRenderer>();
        face.sprite = card.SpriteName();
        face.size = {CardWidth, CardHeight};
        face.side = rt::VisibleSide::Reverse;
        face.uv = rt::Rect{1, 0, -1, 1};  // seen from behind after the half turn, so mirrored
        cards_.push_back(view.Ref());
    }
}

void Showcase::BuildInterface() {
    rt::SceneObject& root = scene_.CreateObject("Interface", nullptr, rt::Layers::UI);
    ui_ = root.Ref();
    canvas_ = &root.Add<ui::Canvas>();

    ui::Label& title = ui::Widgets::MakeText(root, "Title", "Runtime showcase", {500, 60}, 34, rt::Color::White());
    title.Owner().Get<ui::UIRect>()->Anchor({0.5f, 1}, {500, 60}, {0, -40});

    status_ = &ui::Widgets::MakeText(root, "Status", "", {500, 40}, 22, rt::Color::Rgba8(230, 240, 230));
    status_->Owner().Get<ui::UIRect>()->Anchor({0.5f, 1}, {500, 40}, {0, -100});

    ui::Button& deal = ui::Widgets::MakeButton(root, "DealButton", "Deal again", {220, 64});
    deal.Owner().Get<ui::UIRect>()->Anchor({0.5f, 0}, {220, 64}, {-120, 200});
    deal.OnClick += [this] { Deal(); };

    ui::Button& popup = ui::Widgets::MakeButton(root, "PopupButton", "Popup", {220, 64}, rt::Color::Rgba8(40, 90, 160));
    popup.Owner().Get<ui::UIRect>()->Anchor({0.5f, 0}, {220, 64}, {120, 200});
    popup.OnClick += [] {
        ui::NativeDialogs::Instance().ShowDialog("Popup", "A modal dialog drawn by the runtime itself.", {"Close"},
                                                 [](int) {});
    };

    ui::Toggle& toggle = ui::Widgets::MakeToggle(root, "FacesToggle", "Faces up", {300, 56});
    toggle.Owner().Get<ui::UIRect>()->Anchor({0.5f, 0}, {300, 56}, {0, 110});
    toggle.SetIsOnWithoutNotify(facesUp_);
    if (rt::SceneObject* caption = toggle.Owner().Find("Label"))
        if (auto* text = caption->Get<rt::TextRenderer>()) text->color = rt::Color::White();
    // Attached after the initial state is set, and the toggle's changes then run through the same
    // method that code calls directly.
    toggle.OnValueChanged += [this](bool on) { SetFacesUp(on); };
    faceToggle_ = &toggle;
    UpdateStatus();
}

void Showcase::Deal() {
    ++deals_;
    double delay = 0;
    for (size_t i = 0; i < cards_.size(); ++i) {
        rt::SceneObject* card = cards_[i].Get();
        // A destroyed card is skipped without using up a delay, but its place in the fan stays
        // empty.
        if (!card) continue;
        // A new deal can come while cards are still moving; the old tweens would otherwise keep
        // writing to the position and angles reset below.
        tweens_.KillAll(*card);
        // Back to the stock face down, then out into the fan, turning as it lands.
        card->SetLocalPosition({StockPlace.x, StockPlace.y, -float(i) * 0.01f});
        card->SetLocalYaw(0);
        // Tilted as it leaves the stock, upright when it lands, as a thrown card settles.
        card->SetLocalRotation(i % 2 ? 12.0f : -12.0f);
        tweens_.LocalMove(*card, FanPlace(i, cards_.size()), 0.45).SetDelay(delay).SetEase(rt::Ease::OutQuad);
        tweens_.LocalRotate(*card, 0, 0.45).SetDelay(delay);
        if (facesUp_) tweens_.LocalYaw(*card, 180, 0.3).SetDelay(delay + 0.3).SetEase(rt::Ease::InOutQuad);
        delay += 0.12;
    }
    UpdateStatus();
}

// Turns the cards one after another, 0.075 s apart, where they are. The side is stored first, so
// the next deal uses it too.
void Showcase::SetFacesUp(bool up) {
    facesUp_ = up;
    double delay = 0;
    for (const rt::ObjectRef& ref : cards_) {
        if (!ref) continue;
        tweens_.LocalYaw(*ref, up ? 180.0f : 0.0f, 0.3).SetDelay(delay).SetEase(rt::Ease::InOutQuad);
        delay += 0.075;
    }
    // When the toggle itself made the call it already agrees. When code made it, the toggle is
    // corrected without notifying, since a notification would come back into this method.
    if (faceToggle_ && faceToggle_->IsOn() != up) faceToggle_->SetIsOnWithoutNotify(up);
    UpdateStatus();
}

void Showcase::UpdateStatus() {
    // The label does not exist until BuildInterface has made it.
    if (status_) status_->SetText(fmt::format("Deals: {}   Faces {}", deals_, facesUp_ ? "up" : "down"));
}

}  // namespace solitaire
