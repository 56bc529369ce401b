/*
 * Assembles the root object of the interface, with its scaled canvas, touch receiver, screen
 * manager, navigation and input blocker, and finds the navigation again later by the root's name.
 */
#include "screens/UIPanel.h"

#include "platform/runtime/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/UIRect.h"
#include "screens/FlipCanvasScaler.h"
#include "screens/NavigationScreen.h"
#include "screens/ScreenManager.h"

namespace solitaire::screens {

// The returned parts are plain pointers to objects owned by the scene. `loop` may be null, and the
// screen manager then follows no pause.
UIPanel::Parts UIPanel::Create(rt::Scene& scene, rt::FrameLoop* loop, UIScreenFactory* factory) {
    Parts parts;
    rt::SceneObject& panel = scene.CreateObject(Name, nullptr, rt::Layers::UI);
    parts.panel = &panel;
    auto& canvas = panel.Add<ui::Canvas>();
    canvas.matchWidthOrHeight = 0.5f;
    auto& scaler = panel.Add<FlipCanvasScaler>();
    scaler.phoneReferenceResolution = {540, 960};
    scaler.tabletPortraitReferenceResolution = {768, 1024};
    scaler.tabletLandscapeReferenceResolution = {1024, 768};
    scaler.Apply();
    panel.Add<rt::TouchReceiver>();

    parts.screenManager = &panel.CreateChild("Screen Manager").Add<ScreenManager>();
    if (loop) parts.screenManager->FollowPause(*loop);

    rt::SceneObject& container = panel.CreateChild("Navigation");
    container.Add<ui::UIRect>().Stretch();
    parts.navigation = &container.Add<NavigationScreen>();
    parts.navigation->Factory = factory;

    auto& blocker = ui::InputBlocker::Create(panel, "UI Blocker");
    // Starts inactive so that it blocks nothing; the navigation receives its object to switch.
    blocker.Owner().SetActive(false);
    parts.navigation->UIBlocker = &blocker.Owner();
    return parts;
}

// Gives null both when the scene has no such panel and when the panel holds no navigation.
NavigationScreen* UIPanel::FindNavigation(rt::Scene& scene) {
    rt::SceneObject* panel = scene.Find(Name);
    if (!panel) return nullptr;
    auto found = panel->GetInChildren<NavigationScreen>(true);
    return found.empty() ? nullptr : found.front();
}

}  // namespace solitaire::screens
