/*
 * Builds a hidden tree of UI objects once, in the constructor, for a full-screen test
 * advertisement and a banner strip; showing and hiding then only change texts, anchors and active
 * flags. Taps travel the other way: the button and back-key handlers look at taps_ when they fire,
 * so the callbacks may be set or replaced after construction. The show and hide methods find their
 * objects by path under the root, so a name given while building must match the path used later.
 */
#include "ads/StandInAdView.h"

#include "platform/runtime/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenDevice.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"

namespace solitaire::ads {

namespace {

using ui::Widgets;

constexpr rt::Color Backdrop() { return rt::Color{0.08f, 0.09f, 0.12f, 1}; }
constexpr rt::Color Ink() { return rt::Color{0.13f, 0.13f, 0.13f, 1}; }
constexpr rt::Color Faint() { return rt::Color{0.45f, 0.45f, 0.45f, 1}; }

// Keeps the banner strip as high as its density-independent height on the current screen,
// before the canvas lays it out.
struct BannerHeight : rt::Component {
    std::function<float()> densityScale;
    float heightDp = StandInAdView::BannerHeightDp;
    void Update(double) override {
        auto* rect = Owner().Get<ui::UIRect>();
        auto* canvas = ui::Canvas::Of(Owner());
        if (!rect || !canvas) return;
        // Density-independent height becomes pixels, then canvas units. With 50 dp, a density of 2
        // and a canvas scale of 1.25, that is 100 pixels and a height of 80 units.
        rect->sizeDelta.y = heightDp * densityScale() / canvas->ScaleFactor();
    }
};

// The object must already carry a UIRect, as the pointer is used unchecked.
void Place(rt::SceneObject& object, rt::Vec2 anchor, rt::Vec2 size, rt::Vec2 position) {
    object.Get<ui::UIRect>()->Anchor(anchor, size, position);
}

// Returns the label so that a caller can go on to set its style, as the bold titles do.
ui::Label& Text(rt::SceneObject& parent, const char* name, const std::string& text, rt::Vec2 size, float fontSize,
                  rt::Color color, rt::Vec2 position) {
    ui::Label& label = Widgets::MakeText(parent, name, text, size, fontSize, color);
    label.Owner().Get<ui::UIRect>()->anchoredPosition = position;
    return label;
}

}  // namespace

StandInAdView::StandInAdView(rt::Scene& scene, std::function<float()> densityScale)
    : scene_(scene), densityScale_(std::move(densityScale)) {
    // At 160 dpi one dp is one pixel; a 320 dpi screen gives 2. The dpi is read on each call, so a
    // change of screen is followed. This must come before BuildBanner, which copies the function
    // into the strip.
    if (!densityScale_) densityScale_ = [] { return ui::Screen::Device().Dpi() / 160.0f; };
    rt::SceneObject& root = scene_.CreateObject("Stand-in Ads", nullptr, rt::Layers::Overlay);
    root.SetLocalPosition({0, 0, Depth});
    auto& canvas = root.Add<ui::Canvas>();
    canvas.matchWidthOrHeight = 0.5f;
    BuildBanner(root);
    BuildFullScreen(root);
    root_ = root.Ref();
    // The key is passed on only while the full-screen advertisement is active. The handler
    // captures this, hence the token that the destructor uses to remove it.
    backKeyToken_ = scene_.OnBackKey.Add([this] {
        rt::SceneObject* ad = Part("Full-screen ad");
        if (ad && ad->ActiveSelf() && taps_.backKey) taps_.backKey();
    });
}

StandInAdView::~StandInAdView() {
    // The handler goes first, so that no back key can reach a half-destroyed view.
    scene_.OnBackKey.Remove(backKeyToken_);
    if (rt::SceneObject* root = root_.Get()) {
        root->SetName("");
        root->Destroy();
    }
}

// Looks the path up afresh through root_, and gives null once the root is gone. Callers test the
// outermost part they need and then rely on its children, which the build methods always create.
rt::SceneObject* StandInAdView::Part(const char* path) const {
    rt::SceneObject* root = root_.Get();
    return root ? root->Find(path) : nullptr;
}

void StandInAdView::BuildBanner(rt::SceneObject& root) {
    // The width of 10 is only a starting value: ShowBannerStrip stretches the strip between its
    // anchors.
    auto& strip = Widgets::MakeButton(root, "Banner", "", {10, BannerHeightDp}, rt::Color::Rgba8(236, 239, 241));
    strip.colors.pressed = rt::Color::Rgba8(220, 220, 220);
    strip.OnClick += [this] {
        if (taps_.banner) taps_.banner();
    };
    auto& height = strip.Owner().Add<BannerHeight>();
    height.densityScale = densityScale_;
    auto& line = Widgets::MakeImage(strip.Owner(), "Edge", {10, 2}, {}, rt::Color::Rgba8(176, 190, 197));
    auto* lineRect = line.Owner().Get<ui::UIRect>();
    // The line spans the full width because its anchors do; sizeDelta adds nothing to the width
    // and sets a height of 2. ShowBannerStrip moves it when the strip is at the top.
    lineRect->anchorMin = {0, 1};
    lineRect->anchorMax = {1, 1};
    lineRect->pivot = {0.5f, 1};
    lineRect->sizeDelta = {0, 2};
    if (ui::Label* caption = Widgets::Caption(strip)) {
        caption->Renderer().fontSize = 18;
        caption->Renderer().color = Ink();
    }
    // The mark every advertisement carries.
    auto& badge = Widgets::MakeImage(strip.Owner(), "Badge", {34, 22}, {}, rt::Color::Rgba8(255, 193, 7));
    Place(badge.Owner(), {0, 0.5f}, {34, 22}, {10, 0});
    Text(badge.Owner(), "Badge text", "Ad", {34, 22}, 14, Ink(), {0, 0}).Renderer().bold = true;
    strip.Owner().SetActive(false);
}

void StandInAdView::BuildFullScreen(rt::SceneObject& root) {
    // The whole screen is the advertisement: a tap anywhere on it is a click.
    auto& ad = Widgets::MakeButton(root, "Full-screen ad", "", {10, 10}, Backdrop());
    ad.Owner().Get<ui::UIRect>()->Stretch();
    // The pressed colour equals the normal one, so the whole screen does not flash at a tap.
    ad.colors.pressed = Backdrop();
    ad.OnClick += [this] {
        if (taps_.fullScreenAd) taps_.fullScreenAd();
    };
    rt::SceneObject& screen = ad.Owner();

    // The rows of the card are placed by their y offset, from 220 for the title down to -240 for
    // the click hint. Format, Network, Unit and Reward start empty and are filled at each show.
    rt::SceneObject& card = Widgets::MakeImage(screen, "Card", {460, 560}, {}, Widgets::PanelColor()).Owner();
    Text(card, "Title", "Test advertisement", {420, 50}, 34, Ink(), {0, 220}).Renderer().bold = true;
    Text(card, "Format", "", {420, 32}, 22, Ink(), {0, 172});
    auto& creative = Widgets::MakeImage(card, "Creative", {380, 220}, {}, Widgets::AccentColor());
    creative.Owner().Get<ui::UIRect>()->anchoredPosition = {0, 30};
    Text(creative.Owner(), "Creative text", "Stand-in advertisement\nNo network traffic", {360, 200}, 26,
         rt::Color::White(), {0, 0});
    Text(card, "Network", "", {420, 28}, 18, Faint(), {0, -116});
    Text(card, "Unit", "", {420, 28}, 16, Faint(), {0, -146});
    Text(card, "Reward", "", {420, 32}, 22, Widgets::AccentColor(), {0, -190});
    Text(card, "Click hint", "Tapping the advertisement counts as a click", {420, 28}, 16, Faint(), {0, -240});

    auto& countdown = Widgets::MakeImage(screen, "Countdown", {170, 48}, {}, rt::Color{1, 1, 1, 0.15f});
    Place(countdown.Owner(), {1, 1}, {170, 48}, {-16, -24});
    Text(countdown.Owner(), "Countdown text", "", {170, 48}, 20, rt::Color::White(), {0, 0});

    auto& close = Widgets::MakeButton(screen, "Close", "Close", {150, 56}, rt::Color::Rgba8(84, 110, 122));
    // Shares the top right corner with the countdown; SetCountdown keeps just one of the two
    // active.
    Place(close.Owner(), {1, 1}, {150, 56}, {-16, -20});
    close.OnClick += [this] {
        if (taps_.closeButton) taps_.closeButton();
    };
    close.Owner().SetActive(false);
    screen.SetActive(false);
}

void StandInAdView::ShowFullScreenAd(const FullScreenCard& card) {
    rt::SceneObject* ad = Part("Full-screen ad");
    if (!ad) return;
    const bool rewarded = card.format == AdFormat::Rewarded;
    Part("Full-screen ad/Card/Format")->Get<ui::Label>()->SetText(rewarded ? "Rewarded video" : "Interstitial");
    Part("Full-screen ad/Card/Network")->Get<ui::Label>()->SetText(card.network);
    Part("Full-screen ad/Card/Unit")->Get<ui::Label>()->SetText("Ad unit " + card.unit);
    // Written at every show, which also wipes the "Reward earned" left by an earlier video.
    Part("Full-screen ad/Card/Reward")->Get<ui::Label>()->SetText(rewarded ? "Watch to the end for the reward" : "");
    ad->SetActive(true);
    // Puts the advertisement behind its siblings in order, and so in front of the banner strip
    // when drawn.
    ad->SetAsLastSibling();
    // A countdown of 0 brings up the close button straight away.
    SetCountdown(card.countdownSeconds);
    if (auto* root = root_.Get()) root->Get<ui::Canvas>()->Layout();
}

void StandInAdView::SetCountdown(int secondsLeft) {
    rt::SceneObject* countdown = Part("Full-screen ad/Countdown");
    rt::SceneObject* close = Part("Full-screen ad/Close");
    if (!countdown || !close) return;
    countdown->SetActive(secondsLeft > 0);
    close->SetActive(secondsLeft <= 0);
    // At 0 this writes "Close in 0", but the countdown is inactive by then and nobody sees it.
    countdown->Find("Countdown text")->Get<ui::Label>()->SetText("Close in " + std::to_string(secondsLeft));
}

void StandInAdView::SetRewardEarned() {
    if (rt::SceneObject* reward = Part("Full-screen ad/Card/Reward")) reward->Get<ui::Label>()->SetText("Reward earned");
}

void StandInAdView::HideFullScreenAd() {
    if (rt::SceneObject* ad = Part("Full-screen ad")) ad->SetActive(false);
}

void StandInAdView::ShowBannerStrip(BannerPosition position, BannerType type, const std::string& network) {
    rt::SceneObject* strip = Part("Banner");
    if (!strip) return;
    auto* rect = strip->Get<ui::UIRect>();
    // Serves as anchor and pivot alike: 1 pins the strip to the top edge, 0 to the bottom. The
    // thin line takes 1 - y, the side that faces the game.
    const float y = position == BannerPosition::Top ? 1.0f : 0.0f;
    rect->anchorMin = {0, y};
    rect->anchorMax = {1, y};
    rect->pivot = {0.5f, y};
    rect->anchoredPosition = {};
    rect->sizeDelta.x = 0;
    auto* edge = strip->Find("Edge")->Get<ui::UIRect>();
    edge->anchorMin = {0, 1 - y};
    edge->anchorMax = {1, 1 - y};
    edge->pivot = {0.5f, 1 - y};
    strip->Get<BannerHeight>()->heightDp = HeightDp(type);
    // Run by hand so that the height already fits the new banner type when Layout is called below.
    strip->Get<BannerHeight>()->Update(0);
    if (auto* caption = strip->Find("Text"))
        caption->Get<ui::Label>()->SetText("Test advertisement - " + network);
    strip->SetActive(true);
    if (auto* root = root_.Get()) root->Get<ui::Canvas>()->Layout();
}

void StandInAdView::HideBannerStrip() {
    if (rt::SceneObject* strip = Part("Banner")) strip->SetActive(false);
}

}  // namespace solitaire::ads
